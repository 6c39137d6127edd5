/*
 * Turns key presses into the shortcut engine's key codes and shows them in a read-only box.
 * KeyCodeOfPress undoes what the toolkit does with Shift (Backtab, shifted symbols). It keeps only
 * Shift, Ctrl, Alt and keypad, and passes the toolkit's portable text through TextToShortcut.
 * HotKeyEdit claims every shortcut override while focused and handles Enter, Escape, Backspace and
 * Delete pressed alone itself. Any other press replaces its text with the engine's name for that
 * press.
 */
#include "app/widgets/HotKeyEdit.h"

#include <array>
#include <utility>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace kw {
namespace {

// With Shift held the toolkit reports the symbol on the key; the engine names the key itself,
// as on a US keyboard.
constexpr std::array<std::pair<Qt::Key, Qt::Key>, 21> kShiftedSymbols = {{
    {Qt::Key_Exclam, Qt::Key_1},
    {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},
    {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},
    {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},
    {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Underscore, Qt::Key_Minus},
    {Qt::Key_Plus, Qt::Key_Equal},
    {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
    {Qt::Key_BraceRight, Qt::Key_BracketRight},
    {Qt::Key_Bar, Qt::Key_Backslash},
    {Qt::Key_Colon, Qt::Key_Semicolon},
    {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
    {Qt::Key_Less, Qt::Key_Comma},
    {Qt::Key_Greater, Qt::Key_Period},
    {Qt::Key_Question, Qt::Key_Slash},
    {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
}};

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_Super_L ||
           key == Qt::Key_Super_R;
}

}  // namespace

KeyCode KeyCodeOfPress(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Zero for no key, an unknown key, or a modifier pressed by itself, so Ctrl alone names no
    // combination.
    if (qtKey == 0 || qtKey == Qt::Key_unknown || IsModifierKey(qtKey)) {
        return 0;
    }
    // Shift+Tab arrives as Backtab; since Shift is still among the modifiers, mapping it back to
    // Tab yields Shift+Tab.
    if (qtKey == Qt::Key_Backtab) {
        qtKey = Qt::Key_Tab;
    }
    // Example: Shift+1 arrives as Key_Exclam with Shift held and becomes Key_1, so the engine sees
    // Shift+1 rather than a lone exclamation mark.
    if (modifiers & Qt::ShiftModifier) {
        for (const auto& [shifted, plain] : kShiftedSymbols) {
            if (qtKey == shifted) {
                qtKey = plain;
            }
        }
    }
    // Meta and any other modifier are dropped here, so a combination with them names the same key
    // as one without.
    const Qt::KeyboardModifiers kept = modifiers & (Qt::ShiftModifier | Qt::ControlModifier |
                                                    Qt::AltModifier | Qt::KeypadModifier);
    const QKeySequence sequence(QKeyCombination(kept, static_cast<Qt::Key>(qtKey)));
    return TextToShortcut(sequence.toString(QKeySequence::PortableText).toStdString());
}

HotKeyEdit::HotKeyEdit(QWidget* parent) : QLineEdit(parent) {
    // Typed text never reaches it: only the presses below set it.
    setReadOnly(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

bool HotKeyEdit::event(QEvent* event) {
    // Every combination belongs to the box while it has the focus, none starts a command.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void HotKeyEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Only Shift, Ctrl and Alt count, so Enter on the keypad still counts as Enter alone.
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held == Qt::NoModifier) {
        switch (key) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Ignored, the press goes on to the parent widgets and so to the dialog.
                event->ignore();
                return;
            case Qt::Key_Escape:
                clear();
                // The press stays accepted, so the dialog never sees this Escape.
                emit CaptureLeft();
                return;
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
                clear();
                return;
            default:
                break;
        }
    }
    // A lone modifier leaves the previous combination shown.
    if (IsModifierKey(key)) {
        return;
    }
    setText(QString::fromStdString(ShortcutToText(KeyCodeOfPress(key, event->modifiers()))));
}

void HotKeyEdit::contextMenuEvent(QContextMenuEvent* event) {
    // Copy and paste have no meaning for a pressed combination.
    event->accept();
}

}  // namespace kw
