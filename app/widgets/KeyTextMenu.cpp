#include "app/widgets/KeyTextMenu.h"

#include <QAction>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include "settings/ShortcutText.h"

namespace kw {

QString StoredKeyText(const QAction& action) {
    return QString::fromStdString(ShortcutToText(
        TextToShortcut(action.shortcut().toString(QKeySequence::PortableText).toStdString())));
}

KeyTextMenu* KeyTextMenu::AddTo(QMenuBar& bar, const QString& title) {
    auto* menu = new KeyTextMenu(title, &bar);
    bar.addMenu(menu);
    // A menu bar left with the focus after its menu closed would take Escape and the arrows
    // from the window.
    QObject::connect(menu, &QMenu::aboutToHide, &bar, [&bar] {
        QTimer::singleShot(0, &bar, [&bar] {
            if (bar.hasFocus()) {
                bar.clearFocus();
            }
        });
    });
    return menu;
}

// The toolkit puts the key after a tab in the item's text; a key the engine cannot name
// keeps the toolkit's text.
void KeyTextMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    const qsizetype tab = option->text.indexOf(QLatin1Char('\t'));
    if (tab < 0 || action == nullptr) {
        return;
    }
    const QString stored = StoredKeyText(*action);
    if (!stored.isEmpty()) {
        option->text = option->text.left(tab + 1) + stored;
    }
}

}  // namespace kw
