#pragma once

#include <string_view>

#include <QIcon>

class QStyle;

namespace kw {

// The icon of a command of the main or the gallery window, by its action name: the desktop
// theme's where it has one, else the style's own. The same name means the same command in
// both windows. An empty icon for the commands that show a check mark instead.
QIcon ActionIcon(std::string_view actionName, const QStyle& style);

}  // namespace kw
