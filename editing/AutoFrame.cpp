#include "editing/AutoFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Error.h"
#include "card/CardComposer.h"
#include "editing/ImportanceMap.h"

namespace kw {
namespace {

constexpr int kCardWidth = CardComposer::kCardWidth;
constexpr int kCardHeight = CardComposer::kCardHeight;
// The region is the smallest card-shaped window holding this share of the importance: the
// object fills the card, while its faint outskirts may be cut.
constexpr double kMassShare = 0.88;
// Below this mean importance per cell the picture counts as plain.
constexpr double kPlainMass = 0.05;
// Window masses this close to the best count as equally good.
constexpr double kTieShare = 1e-4;

// Sums of the importance over rectangles of cells.
class MassTable {
public:
    explicit MassTable(const ImportanceMap& map)
        : width_(map.Width + 1), sums_(static_cast<size_t>(width_) * (map.Height + 1), 0.0) {
        for (int y = 0; y < map.Height; ++y) {
            double row = 0.0;
            for (int x = 0; x < map.Width; ++x) {
                row += map.At(x, y);
                At(x + 1, y + 1) = At(x + 1, y) + row;
            }
        }
    }
    double Total() const { return sums_.back(); }
    double Sum(int x, int y, int w, int h) const {
        return At(x + w, y + h) - At(x, y + h) - At(x + w, y) + At(x, y);
    }

private:
    double& At(int x, int y) { return sums_[static_cast<size_t>(y) * width_ + x]; }
    double At(int x, int y) const { return sums_[static_cast<size_t>(y) * width_ + x]; }

    int width_;
    std::vector<double> sums_;
};

// Card-shaped windows of cells: the height for a width, rounded.
int WindowHeight(int width) {
    return (width * kCardHeight * 2 + kCardWidth) / (kCardWidth * 2);
}

struct Window {
    int X = 0, Y = 0, Width = 0, Height = 0;
    // As wide as the picture's shape allows: in picture pixels, wider than whole cells say.
    bool Widest = false;
    // On the picture's middle, which whole cells only come near.
    bool Centred = false;
};

double BestMass(const MassTable& table, const ImportanceMap& map, int width) {
    const int height = WindowHeight(width);
    double best = 0.0;
    for (int y = 0; y + height <= map.Height; ++y) {
        for (int x = 0; x + width <= map.Width; ++x) {
            best = std::max(best, table.Sum(x, y, width, height));
        }
    }
    return best;
}

// Among the windows of that width holding (almost) the most importance, the one whose centre
// is nearest the importance's centre, so an object narrower than the window sits in its middle.
Window PlaceWindow(const MassTable& table, const ImportanceMap& map, int width, double cx,
                   double cy) {
    const int height = WindowHeight(width);
    const double enough = BestMass(table, map, width) * (1.0 - kTieShare);
    Window best{0, 0, width, height};
    double bestDistance = -1.0;
    for (int y = 0; y + height <= map.Height; ++y) {
        for (int x = 0; x + width <= map.Width; ++x) {
            if (table.Sum(x, y, width, height) < enough) {
                continue;
            }
            const double dx = x + width / 2.0 - cx, dy = y + height / 2.0 - cy;
            const double distance = dx * dx + dy * dy;
            if (bestDistance < 0.0 || distance < bestDistance) {
                bestDistance = distance;
                best.X = x;
                best.Y = y;
            }
        }
    }
    return best;
}

// The smallest width in [low, high] whose best window holds `mass`; high when none does.
int SmallestWidthHolding(const MassTable& table, const ImportanceMap& map, int low, int high,
                         double mass) {
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (BestMass(table, map, middle) >= mass) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// The region as a card-shaped window of cells.
Window FindRegion(const ImportanceMap& map) {
    int widest = std::min(map.Width, map.Height * kCardWidth / kCardHeight);
    widest = std::max(widest, 1);
    while (widest > 1 && WindowHeight(widest) > map.Height) {
        --widest;
    }
    const MassTable table(map);
    const double total = table.Total();
    if (total < kPlainMass * map.Width * map.Height) {
        return {(map.Width - widest) / 2,
                (map.Height - WindowHeight(widest)) / 2,
                widest,
                WindowHeight(widest),
                true,
                true};
    }
    double cx = 0.0, cy = 0.0;
    for (int y = 0; y < map.Height; ++y) {
        for (int x = 0; x < map.Width; ++x) {
            cx += map.At(x, y) * (x + 0.5);
            cy += map.At(x, y) * (y + 0.5);
        }
    }
    // Never narrower than a card at the picture's own size: the program does not enlarge a
    // picture to zoom into a detail.
    const int narrowest = std::min(widest, (kCardWidth + map.Factor - 1) / map.Factor);
    const int width = SmallestWidthHolding(table, map, narrowest, widest, kMassShare * total);
    Window window = PlaceWindow(table, map, width, cx / total, cy / total);
    window.Widest = width == widest;
    return window;
}

}  // namespace

AutoFrame FindAutoFrame(const Bitmap24& picture, const TaskControl* control) {
    if (picture.Empty()) {
        throw Error("Source bitmap too small");
    }
    const ImportanceMap map = MapImportance(picture, control);
    const Window window = FindRegion(map);
    const double w = picture.Width(), h = picture.Height();
    const double f = map.Factor;
    // The window in picture pixels; cells of the last row and column may reach past the edge.
    const double widest = std::min(w, h * kCardWidth / kCardHeight);
    const double windowWidth = window.Widest ? widest : std::min(window.Width * f, widest);
    const double centreX =
        window.Centred ? w / 2 : std::min(w, (window.X + window.Width / 2.0) * f);
    const double centreY =
        window.Centred ? h / 2 : std::min(h, (window.Y + window.Height / 2.0) * f);
    // The region fills the card; a picture smaller than the card grows to cover it.
    const double scale =
        std::max({kCardWidth / windowWidth, kCardWidth / w, double(kCardHeight) / h});
    AutoFrame frame;
    frame.Width = std::max(kCardWidth, static_cast<int>(std::lround(w * scale)));
    frame.Height = std::max(kCardHeight, static_cast<int>(std::lround(h * scale)));
    frame.X = std::clamp(static_cast<int>(std::lround(centreX * scale - kCardWidth / 2.0)), 0,
                         frame.Width - kCardWidth);
    frame.Y = std::clamp(static_cast<int>(std::lround(centreY * scale - kCardHeight / 2.0)), 0,
                         frame.Height - kCardHeight);
    return frame;
}

}  // namespace kw
