#pragma once

#include <QMenu>

class QMenuBar;

namespace kw {

// The action's key as the settings file names it ("Shift+Ctrl+S"); empty for none.
QString StoredKeyText(const QAction& action);

// A menu that writes each command's key as the settings file and the properties dialog name it
// ("Shift+Ctrl+S"), where the toolkit would write its own order ("Ctrl+Shift+S").
class KeyTextMenu : public QMenu {
    Q_OBJECT
public:
    explicit KeyTextMenu(QWidget* parent = nullptr) : QMenu(parent) {}
    KeyTextMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

    // A new menu of this kind at the end of a menu bar, owned by it.
    static KeyTextMenu* AddTo(QMenuBar& bar, const QString& title);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

}  // namespace kw
