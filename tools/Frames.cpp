#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "tools/ArtworkCanvas.h"
#include "tools/TemplateArtwork.h"

namespace kw::artwork {
namespace {

constexpr int kFrameWidth = 108;
constexpr int kFrameHeight = 150;
constexpr int kBarWidth = 106;
constexpr int kBarHeightOneLine = 18;
constexpr int kBarHeightTwoLines = 31;

// Position of a ring pixel along the ring, 0 at the top-left corner, growing clockwise, < 1.
double RingPosition(int x, int y) {
    const int w = kFrameWidth - 1;
    const int h = kFrameHeight - 1;
    double steps = 0;
    if (y == 0) {
        steps = x;
    } else if (x == w) {
        steps = w + y;
    } else if (y == h) {
        steps = w + h + (w - x);
    } else {
        steps = 2.0 * w + h + (h - y);
    }
    return steps / (2.0 * (w + h));
}

// 0 at the top-left corner, 1 at the bottom-right one.
double DiagonalPosition(int x, int y) {
    return (static_cast<double>(x) / (kFrameWidth - 1) +
            static_cast<double>(y) / (kFrameHeight - 1)) /
           2;
}

// Only the outermost ring of a frame is ever laid onto a card; the inside stays white.
Bitmap24 MakeFrame(const std::function<Rgb(int x, int y)>& ringColour) {
    Bitmap24 frame = SolidBitmap(kFrameWidth, kFrameHeight, kWhite);
    for (int y = 0; y < kFrameHeight; ++y) {
        const bool edgeRow = y == 0 || y == kFrameHeight - 1;
        for (int x = 0; x < kFrameWidth; ++x) {
            if (edgeRow || x == 0 || x == kFrameWidth - 1) {
                SetPixel(frame, x, y, ringColour(x, y));
            }
        }
    }
    return frame;
}

// Light blue with a sheen that comes and goes four times around the card.
Rgb ShimmeringBlue(int x, int y) {
    const double wave = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * 4 * RingPosition(x, y));
    return Mix({124, 180, 242}, {214, 238, 255}, wave);
}

// Light blue, lit from the top-left corner, with a faint ripple along the ring.
Rgb LitBlue(int x, int y) {
    const double ripple = 0.08 * std::sin(2 * std::numbers::pi * 6 * RingPosition(x, y));
    return Mix({206, 230, 255}, {104, 160, 232},
               std::clamp(DiagonalPosition(x, y) + ripple, 0.0, 1.0));
}

// Gold from pale yellow at the top-left to orange at the bottom-right.
Rgb Gold(int x, int y) {
    return Mix({255, 246, 178}, {242, 146, 30}, DiagonalPosition(x, y));
}

}  // namespace

void AddFramesAndNameBars(AssetSet& assets) {
    assets.bitmaps.emplace_back("FRAMERARE", MakeFrame(ShimmeringBlue));
    assets.bitmaps.emplace_back("ORIGINALFRAMERARE", MakeFrame(LitBlue));
    assets.bitmaps.emplace_back("ORIGINALFRAMEUNIQUE", MakeFrame(Gold));

    constexpr Rgb kBar{45, 43, 75};
    constexpr Rgb kOriginalBar{16, 14, 51};
    assets.bitmaps.emplace_back("GAMENAME1", SolidBitmap(kBarWidth, kBarHeightOneLine, kBar));
    assets.bitmaps.emplace_back("GAMENAME2", SolidBitmap(kBarWidth, kBarHeightTwoLines, kBar));
    assets.bitmaps.emplace_back("ORIGINALGAMENAME1",
                                SolidBitmap(kBarWidth, kBarHeightOneLine, kOriginalBar));
    assets.bitmaps.emplace_back("ORIGINALGAMENAME2",
                                SolidBitmap(kBarWidth, kBarHeightTwoLines, kOriginalBar));
}

}  // namespace kw::artwork
