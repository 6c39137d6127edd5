#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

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

// A window given a stored size and place, held to the work area: no larger than the area and
// wholly inside it, so that numbers from a damaged file or a screen no longer there never put
// the window out of reach. An empty area (no screen known) holds nothing.
inline SnapRect HoldToWorkArea(SnapRect window, const SnapRect& area) {
    if (area.Width <= 0 || area.Height <= 0) {
        return window;
    }
    window.Width = std::clamp(window.Width, 0, area.Width);
    window.Height = std::clamp(window.Height, 0, area.Height);
    window.Left = std::clamp(window.Left, area.Left, area.Left + area.Width - window.Width);
    window.Top = std::clamp(window.Top, area.Top, area.Top + area.Height - window.Height);
    return window;
}

// Which screen's work area a window belongs on: the one that holds the most of it, else (a place
// saved on a screen no longer there, or numbers from a damaged file) the one nearest to it.
// -1 when there is no area at all.
inline int NearestArea(const SnapRect& window, std::span<const SnapRect> areas) {
    // Spans on one axis: their overlap when positive, minus the gap between them otherwise.
    auto overlap = [](int64_t start, int64_t size, int64_t areaStart, int64_t areaSize) {
        return std::min(start + size, areaStart + areaSize) - std::max(start, areaStart);
    };
    int best = -1;
    int64_t bestShared = 0;
    double bestGap = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        const SnapRect& a = areas[i];
        const int64_t x = overlap(window.Left, window.Width, a.Left, a.Width);
        const int64_t y = overlap(window.Top, window.Height, a.Top, a.Height);
        const int64_t shared = x > 0 && y > 0 ? x * y : 0;
        const double gap = std::hypot(static_cast<double>(std::max<int64_t>(0, -x)),
                                      static_cast<double>(std::max<int64_t>(0, -y)));
        if (best < 0 || shared > bestShared || (shared == 0 && bestShared == 0 && gap < bestGap)) {
            best = static_cast<int>(i);
            bestShared = shared;
            bestGap = gap;
        }
    }
    return best;
}

}  // namespace kw
