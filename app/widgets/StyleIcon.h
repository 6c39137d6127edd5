#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>

namespace kw {

// The style's standard icon, or the desktop theme's icon of that name where the theme has one,
// made the first time it is drawn or asked about. The style reads and decodes its icon files
// when asked, so a window that builds dozens of actions would otherwise pay for every icon
// before it first shows, menus it may never open among them.
QIcon StyleIcon(QStyle::StandardPixmap standard, const QStyle& style,
                const QString& themeName = {});

}  // namespace kw
