/*
 * Helpers that build named, length-limited line edits with validators owned by the edit. They also
 * convert field text to and from the Windows-1251 text the gallery stores. Code fields
 * additionally report any dropped characters in a tooltip.
 */
#include "app/widgets/DialogFields.h"

#include <QLineEdit>
#include <QToolTip>
#include <QValidator>

#include "app/widgets/TextValidators.h"
#include "base/Cp1251.h"
#include "card/CardNaming.h"

namespace kw {

QLineEdit* NewNamedEdit(QWidget* parent, const char* name, int maxLength, QValidator* validator) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    // Reparenting the validator makes the edit delete it, so callers pass a fresh validator and
    // never delete it themselves.
    validator->setParent(edit);
    edit->setValidator(validator);
    return edit;
}

// A character the field does not take would vanish without a word.
QLineEdit* NewCodeEdit(QWidget* parent, const char* name, int maxLength) {
    auto* validator = new CodeValidator;
    QLineEdit* edit = NewNamedEdit(parent, name, maxLength, validator);
    validator->SetDroppedHandler([edit](const QString& dropped) {
        // The tip appears at the edit's lower-left corner on screen and stays for 4000 ms.
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                           QStringLiteral("«%1» не вводится: здесь %2.").arg(dropped, CodeRule()),
                           edit, {}, 4000);
    });
    return edit;
}

QString CodeRule() {
    return QString::fromUtf8(kCodeRule.data(), static_cast<qsizetype>(kCodeRule.size()));
}

std::string StoredText(const QString& text, int maxLength) {
    // The text is cut to maxLength UTF-16 units before it is converted to Windows-1251.
    return cp1251::FromUtf8(text.left(maxLength).toStdString());
}

QString FieldText(const std::string& stored) {
    return QString::fromStdString(cp1251::ToUtf8(stored));
}

QString CleanCode(const QString& text) {
    return QString::fromStdString(SanitizeCode(text.toStdString()));
}

}  // namespace kw
