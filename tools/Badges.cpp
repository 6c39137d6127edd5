#include <string>

#include "tools/ArtworkCanvas.h"
#include "tools/PixelFonts.h"
#include "tools/TemplateArtwork.h"

namespace kw::artwork {
namespace {

constexpr int kHeight = 13;
constexpr int kRareWidth = 29;
constexpr int kUniqueWidth = 36;
// The plate leaves two columns and two rows for the drop shadow.
constexpr int kShadowReach = 2;
constexpr int kPlateHeight = kHeight - kShadowReach;
// Row of the plate where the word's x-height starts: the word sits in the middle.
constexpr int kWordXHeightRow = 3;
constexpr uint8_t kPlateMask = 255;

struct PlateStyle {
    Rgb fillTop;
    Rgb fillBottom;
    Rgb lightEdge;  // top and left edge
    Rgb darkEdge;   // bottom and right edge
    bool roundedCorners;
};

// Mask values of the shadow cast one pixel right and below (near) and the fringe a pixel
// further out (far).
struct ShadowStyle {
    uint8_t nearMask;
    uint8_t farMask;
};

struct Badge {
    Bitmap24 image;
    Bitmap24 mask;
};

class Plate {
public:
    Plate(int width, bool rounded) : width_(width), rounded_(rounded) {}

    bool Contains(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= kPlateHeight) {
            return false;
        }
        const bool cornerColumn = x == 0 || x == width_ - 1;
        const bool cornerRow = y == 0 || y == kPlateHeight - 1;
        return !(rounded_ && cornerColumn && cornerRow);
    }

    int Width() const { return width_; }

private:
    int width_;
    bool rounded_;
};

Rgb PlateColour(const Plate& plate, const PlateStyle& style, int x, int y) {
    if (!plate.Contains(x - 1, y) || !plate.Contains(x, y - 1)) {
        return style.lightEdge;
    }
    if (!plate.Contains(x + 1, y) || !plate.Contains(x, y + 1)) {
        return style.darkEdge;
    }
    return Mix(style.fillTop, style.fillBottom, (y - 1.0) / (kPlateHeight - 3.0));
}

uint8_t ShadowMask(const Plate& plate, const ShadowStyle& shadow, int x, int y) {
    if (plate.Contains(x - 1, y - 1)) {
        return shadow.nearMask;
    }
    if (plate.Contains(x - 2, y - 2) || plate.Contains(x - 1, y - 2) ||
        plate.Contains(x - 2, y - 1)) {
        return shadow.farMask;
    }
    return 0;
}

// The image is black wherever the plate is not, so the shadow only darkens the card.
Badge MakeBadge(std::string_view word, int width, const PlateStyle& style,
                const ShadowStyle& shadow) {
    const Plate plate(width - kShadowReach, style.roundedCorners);
    Badge badge{SolidBitmap(width, kHeight, kBlack), SolidBitmap(width, kHeight, kBlack)};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < width; ++x) {
            if (plate.Contains(x, y)) {
                SetPixel(badge.image, x, y, PlateColour(plate, style, x, y));
                SetPixel(badge.mask, x, y, Grey(kPlateMask));
            } else {
                SetPixel(badge.mask, x, y, Grey(ShadowMask(plate, shadow, x, y)));
            }
        }
    }
    const int wordLeft = (plate.Width() - SmallWordWidth(word)) / 2;
    DrawSmallWord(badge.image, word, wordLeft, kWordXHeightRow - kSmallXHeightTop, kBlack);
    return badge;
}

void AddBadge(AssetSet& assets, const std::string& name, Badge badge) {
    assets.bitmaps.emplace_back(name, std::move(badge.image));
    assets.bitmaps.emplace_back(name + "MAP", std::move(badge.mask));
}

// Template 0: rounded plates with a gradient, an outline and a soft shadow.
constexpr PlateStyle kSilverPlate = {
    {238, 243, 250}, {166, 184, 210}, {92, 108, 140}, {92, 108, 140}, true};
constexpr PlateStyle kGoldPlate = {
    {255, 243, 164}, {228, 164, 44}, {146, 96, 18}, {146, 96, 18}, true};
constexpr ShadowStyle kSoftShadow = {33, 12};

// Template 1: flat bevelled plates with a hard, even shadow.
constexpr PlateStyle kOriginalSilverPlate = {
    {196, 214, 238}, {196, 214, 238}, {244, 249, 255}, {96, 116, 156}, false};
constexpr PlateStyle kOriginalGoldPlate = {
    {246, 202, 84}, {246, 202, 84}, {255, 246, 196}, {168, 108, 22}, false};
constexpr ShadowStyle kEvenShadow = {26, 26};

}  // namespace

void AddBadges(AssetSet& assets) {
    AddBadge(assets, "SIGNRARE", MakeBadge("rare", kRareWidth, kSilverPlate, kSoftShadow));
    AddBadge(assets, "SIGNUNIQUE", MakeBadge("unique", kUniqueWidth, kGoldPlate, kSoftShadow));
    AddBadge(assets, "ORIGINALSIGNRARE",
             MakeBadge("rare", kRareWidth, kOriginalSilverPlate, kEvenShadow));
    AddBadge(assets, "ORIGINALSIGNUNIQUE",
             MakeBadge("unique", kUniqueWidth, kOriginalGoldPlate, kEvenShadow));
}

}  // namespace kw::artwork
