#include <string>
#include <vector>

#include "base/Error.h"
#include "tools/ArtworkCanvas.h"
#include "tools/PixelFonts.h"
#include "tools/TemplateArtwork.h"

namespace kw::artwork {
namespace {

constexpr int kCodeCount = 91;  // the font knows codes 0-90: up to 'Z'
constexpr int kStripWidth = 270;
constexpr uint8_t kGlyphMask = 128;

}  // namespace

// The set name and card number font. Glyph pixels are black in the dark strip and white in the
// light one (the light strip is white throughout); the mask lets them cover half the card.
void AddAttributeFont(AssetSet& assets) {
    std::vector<GlyphMetrics> metrics(kCodeCount);
    int stripWidth = 0;
    for (const PixelGlyph& glyph : AttributeGlyphs()) {
        const int width = ArtWidth(glyph.art);
        metrics.at(static_cast<size_t>(glyph.code)) = {width, width};
        stripWidth += width;
    }
    if (stripWidth != kStripWidth) {
        throw Error("Ширина полосы шрифта атрибутов " + std::to_string(stripWidth) + " вместо " +
                    std::to_string(kStripWidth));
    }

    Bitmap24 dark = SolidBitmap(kStripWidth, kAttributeFontHeight, kWhite);
    Bitmap24 mask = SolidBitmap(kStripWidth, kAttributeFontHeight, kBlack);
    int x = 0;
    for (const PixelGlyph& glyph : AttributeGlyphs()) {
        if (glyph.art.size() != kAttributeFontHeight) {
            throw Error(std::string("Знак \"") + glyph.code + "\" не в 7 строк");
        }
        DrawArt(dark, glyph.art, x, 0, {{'#', kBlack}});
        DrawArt(mask, glyph.art, x, 0, {{'#', Grey(kGlyphMask)}});
        x += ArtWidth(glyph.art);
    }

    assets.bitmaps.emplace_back("ATTRFONTLIGHT",
                                SolidBitmap(kStripWidth, kAttributeFontHeight, kWhite));
    assets.bitmaps.emplace_back("ATTRFONTDARK", std::move(dark));
    assets.bitmaps.emplace_back("ATTRFONTMAP", std::move(mask));
    assets.texts.emplace_back("ATTRFONTDESCR", FontDescriptor(metrics));
}

}  // namespace kw::artwork
