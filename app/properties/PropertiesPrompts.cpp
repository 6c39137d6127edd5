/*
 * Builds the default prompts as message boxes: a Yes/No question before resetting the keys and a
 * critical box for errors.
 */
#include "app/properties/PropertiesPrompts.h"

#include <QMessageBox>

namespace kw {

PropertiesPrompts PropertiesPrompts::Dialogs() {
    PropertiesPrompts prompts;
    prompts.confirmReset = [](QWidget* owner) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Сброс"),
                        QStringLiteral("Сбросить все комбинации клавиш на значения по умолчанию?"),
                        QMessageBox::Yes | QMessageBox::No, owner);
        // Application-modal, so no window of the program takes input until it is answered.
        box.setWindowModality(Qt::ApplicationModal);
        return box.exec() == QMessageBox::Yes;
    };
    prompts.showError = [](QWidget* owner, const QString& text) {
        QMessageBox::critical(owner, QStringLiteral("Ошибка"), text);
    };
    return prompts;
}

}  // namespace kw
