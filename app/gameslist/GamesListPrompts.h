#pragma once

#include <functional>

#include <QString>
#include <Qt>

class QWidget;

namespace kw {

// The file dialogs of the games list.
enum class CatalogueFileChoice { Open, SaveAs };

// How the games list asks the user: its two file dialogs and its error box. The window holds
// these as function objects so that the window tests can answer them; by default they are Qt's
// own modal dialogs.
struct GamesListPrompts {
    // The chosen file, or an empty text when the dialog was cancelled. current: the catalogue
    // file now in use (empty for none), where the dialog starts.
    std::function<QString(QWidget* owner, CatalogueFileChoice choice, const QString& current)>
        choose;
    std::function<void(QWidget* owner, const QString& text)> showError;
    // The modifier keys held down as an ID search starts (Ctrl: faster, Shift: longer).
    std::function<Qt::KeyboardModifiers()> heldKeys;

    static GamesListPrompts Dialogs();
};

}  // namespace kw
