#pragma once

#include <QColor>
#include <QIcon>

namespace kw {

// The program's own small icons, drawn as lines rather than taken from a font (which may lack
// the character) and painted for every usual device pixel ratio, so they stay sharp at 200 %.

// The width-height link of the resize dialog: a closed chain, or the chain broken apart.
QIcon LinkIcon(bool linked, const QColor& color);
// A solid triangle pointing up or down.
QIcon TriangleIcon(bool up, const QColor& color);
// A cross, for a close button.
QIcon CrossIcon(const QColor& color);
// An arrow pointing right.
QIcon RightArrowIcon(const QColor& color);

}  // namespace kw
