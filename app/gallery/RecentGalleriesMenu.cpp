/*
 * Builds the submenu of recent galleries. Rebuild clears it and adds one numbered command for each
 * RecentFiles entry, in the list's order. Each command calls the function given at construction
 * with its file name. The menu is disabled whenever the rebuild added no entry.
 */
#include "app/gallery/RecentGalleriesMenu.h"

#include <QAction>

#include "app/widgets/ActionIcons.h"
#include "settings/RecentFiles.h"

namespace kw {

RecentGalleriesMenu::RecentGalleriesMenu(QWidget* parent, OpenFile open)
    : KeyTextMenu(QStringLiteral("Последние галереи"), parent), open_(std::move(open)) {
    setObjectName(QStringLiteral("MenuRecentGalleries"));
    setIcon(ActionIcon("ActionRecentGalleries", *style()));
}

void RecentGalleriesMenu::Rebuild(const RecentFiles& recent) {
    clear();
    const QIcon icon = ActionIcon("ActionRecentGallery", *style());
    int n = 0;
    for (const std::filesystem::path& file : recent.Items()) {
        const QString name = QString::fromStdString(file.string());
        // The number is the entry's key; a '&' of the name is a letter, not a key mark.
        QString text = QStringLiteral("&%1 ").arg(++n) + QString(name).replace('&', "&&");
        QAction* entry = addAction(icon, text);
        // name is captured by value, so each entry still opens its own file after the loop.
        connect(entry, &QAction::triggered, this, [this, name] { open_(name); });
    }
    setEnabled(!isEmpty());
}

}  // namespace kw
