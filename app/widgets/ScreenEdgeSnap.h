#pragma once

class QWidget;

namespace kw {

// Puts a window that was just moved onto the edges of its screen's work area that lie within
// zone pixels. The caller guards against the move event this causes.
void SnapToScreenEdges(QWidget& window, int zone);

}  // namespace kw
