#pragma once

namespace kw {

struct SnapRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Where a window moved to `window` lands when it snaps to the work area: each edge closer than
// zone pixels (strictly) to the same edge of the area is put on it, the left and top edges
// first. A move to exactly (0, 0) and a zone of 0 or less leave the window where it is.
inline SnapRect SnapToWorkArea(SnapRect window, const SnapRect& area, int zone) {
    if (zone <= 0 || (window.Left == 0 && window.Top == 0)) {
        return window;
    }
    auto near = [zone](int a, int b) { return a - b < zone && b - a < zone; };
    if (near(window.Left, area.Left)) {
        window.Left = area.Left;
    } else if (near(window.Left + window.Width, area.Left + area.Width)) {
        window.Left = area.Left + area.Width - window.Width;
    }
    if (near(window.Top, area.Top)) {
        window.Top = area.Top;
    } else if (near(window.Top + window.Height, area.Top + area.Height)) {
        window.Top = area.Top + area.Height - window.Height;
    }
    return window;
}

}  // namespace kw
