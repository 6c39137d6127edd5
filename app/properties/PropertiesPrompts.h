#pragma once

#include <functional>

class QString;
class QWidget;

namespace kw {

// How the properties dialog and its apply step ask and tell the user. The main window holds
// these as function objects so that the window tests can answer them; by default they are
// message boxes.
struct PropertiesPrompts {
    // "Сбросить все комбинации клавиш на значения по умолчанию?": true for Yes.
    std::function<bool(QWidget* owner)> confirmReset;
    // An option that could not be applied (the association, the saved keys).
    std::function<void(QWidget* owner, const QString& text)> showError;

    static PropertiesPrompts Dialogs();
};

}  // namespace kw
