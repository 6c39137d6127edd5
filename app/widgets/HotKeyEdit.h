#pragma once

#include <string>

#include <QLineEdit>

#include "settings/ShortcutText.h"

namespace kw {

// The key combination of a key press as the shortcut engine names keys; 0 for a key it has no
// name for (a lone modifier, a letter of another alphabet).
KeyCode KeyCodeOfPress(int qtKey, Qt::KeyboardModifiers modifiers);

// A box in which the user presses one key combination, shown in the shortcut engine's text
// form ("Shift+Ctrl+S"). Backspace or Delete alone empties it; Tab and Enter alone are left to
// the dialog. Escape alone leaves the capture only: the box empties and the dialog stays open.
class HotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit HotKeyEdit(QWidget* parent = nullptr);

    // The combination in text form; empty for none.
    std::string KeyText() const { return text().toStdString(); }

signals:
    // Escape was pressed in the box: the focus should go elsewhere.
    void CaptureLeft();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace kw
