/*
 * Small helpers for dialog edit fields: building a named, length-limited edit with a validator,
 * and converting field text to and from stored CP1251 strings or sanitized codes.
 */
#include "app/DialogFields.h"

#include <QLineEdit>
#include <QValidator>

#include "base/Cp1251.h"
#include "card/CardNaming.h"

namespace kw {

QLineEdit* NewNamedEdit(QWidget* parent, const char* name, int maxLength, QValidator* validator) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    // Parenting the validator to the edit makes the edit own it and delete it with itself.
    validator->setParent(edit);
    edit->setValidator(validator);
    return edit;
}

std::string StoredText(const QString& text, int maxLength) {
    // Cut to maxLength characters before conversion, so stored text never exceeds the field's
    // limit.
    return cp1251::FromUtf8(text.left(maxLength).toStdString());
}

QString FieldText(const std::string& stored) {
    return QString::fromStdString(cp1251::ToUtf8(stored));
}

QString CleanCode(const QString& text) {
    return QString::fromStdString(SanitizeCode(text.toStdString()));
}

}  // namespace kw
