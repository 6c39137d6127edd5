#include "tools/ArtworkCanvas.h"
#include "tools/PixelFonts.h"
#include "tools/TemplateArtwork.h"

namespace kw::artwork {
namespace {

constexpr int kWidth = 102;
constexpr int kHeight = 8;
constexpr std::string_view kLabel = "kardwerk";
constexpr bool kBoldLabel = true;
// The caption sits on the card's top edge; one blank row keeps the ascenders off it.
constexpr int kLabelTop = 1;
constexpr uint8_t kMask = 128;
constexpr uint8_t kOriginalMask = 102;

}  // namespace

// The caption line: the program's name in small letters, centred. Its masks darken the card
// under the letters by half (template 0) or by two fifths (template 1).
void AddCaption(AssetSet& assets) {
    const int left = (kWidth - SmallWordWidth(kLabel, kBoldLabel)) / 2;
    Bitmap24 dark = SolidBitmap(kWidth, kHeight, kWhite);
    DrawSmallWord(dark, kLabel, left, kLabelTop, kBlack, kBoldLabel);
    Bitmap24 mask = SolidBitmap(kWidth, kHeight, kBlack);
    DrawSmallWord(mask, kLabel, left, kLabelTop, Grey(kMask), kBoldLabel);
    Bitmap24 originalMask = SolidBitmap(kWidth, kHeight, kBlack);
    DrawSmallWord(originalMask, kLabel, left, kLabelTop, Grey(kOriginalMask), kBoldLabel);

    assets.bitmaps.emplace_back("CAPTIONLIGHT", SolidBitmap(kWidth, kHeight, kWhite));
    assets.bitmaps.emplace_back("CAPTIONDARK", std::move(dark));
    assets.bitmaps.emplace_back("CAPTIONMAP", std::move(mask));
    assets.bitmaps.emplace_back("ORIGINALCAPTIONMAP", std::move(originalMask));
}

}  // namespace kw::artwork
