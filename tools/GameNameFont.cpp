#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "tools/ArtworkCanvas.h"
#include "tools/FontFace.h"
#include "tools/TemplateArtwork.h"

namespace kw::artwork {
namespace {

constexpr int kCodeCount = 256;
constexpr int kStripWidth = 1361;
constexpr int kStripHeight = 16;
// Ink sits on row 12; capitals reach up to row 3, descenders down to row 14, so a halo row
// stays free above and below nearly every glyph.
constexpr int kBaselineRow = 12;
constexpr int kPixelSize64 = 12 * 64;
constexpr int kSpaceAdvance = 4;
// Each cell holds the glyph's ink with one halo column on either side; the pen moves on by
// one column less, so that neighbouring halos share a column between the glyphs.
constexpr int kHaloColumns = 2;
constexpr int kOverlap = 1;

// Which Windows-1251 codes have glyphs, and their Unicode characters.
struct CodeRange {
    int firstCode;
    char32_t firstCodePoint;
    int count;
};
constexpr CodeRange kCodeRanges[] = {
    {32, U' ', 95},                                                   // printable ASCII
    {168, U'Ё', 1}, {184, U'ё', 1}, {185, U'№', 1}, {192, U'А', 64},  // А to я
};

// Ink widths that differ from the font's own: those the card layout fixes (i, m, W, Ж, Щ, №),
// Ш and w narrowed to stay in proportion with them, and the round 0, o, x (Latin and Cyrillic)
// one column wider, which also brings the strip to its fixed width. The horizontal size is
// tuned until the rendering has exactly this width.
const std::map<char32_t, int> kInkWidths = {
    {U'i', 2}, {U'm', 10}, {U'W', 10}, {U'Ж', 10}, {U'Щ', 11}, {U'№', 12}, {U'Ш', 10},
    {U'w', 9}, {U'0', 7},  {U'o', 7},  {U'о', 7},  {U'x', 7},  {U'х', 7},
};

std::optional<char32_t> CodePoint(int code) {
    for (const CodeRange& range : kCodeRanges) {
        if (code >= range.firstCode && code < range.firstCode + range.count) {
            return range.firstCodePoint + static_cast<char32_t>(code - range.firstCode);
        }
    }
    return std::nullopt;
}

// Renders at the font's own proportions unless a width is prescribed; then tries horizontal
// sizes ever further from the normal one until the ink is exactly that wide.
GlyphCore RenderInk(FontFace& face, char32_t codePoint) {
    const auto prescribed = kInkWidths.find(codePoint);
    if (prescribed == kInkWidths.end()) {
        return face.Render(codePoint, kPixelSize64, kPixelSize64);
    }
    constexpr int kStep64 = 2;
    for (int change = 0; change <= kPixelSize64 / 2; change += kStep64) {
        for (const int size : {kPixelSize64 - change, kPixelSize64 + change}) {
            GlyphCore core = face.Render(codePoint, size, kPixelSize64);
            if (core.width == prescribed->second) {
                return core;
            }
        }
    }
    throw Error("Не удалось подобрать ширину знака " + CodePointName(codePoint));
}

struct Cell {
    GlyphMetrics metrics;
    GlyphCore ink;
};

Cell MakeCell(FontFace& face, char32_t codePoint) {
    if (codePoint == U' ') {
        return {{kSpaceAdvance, kSpaceAdvance}, {}};
    }
    GlyphCore ink = RenderInk(face, codePoint);
    const int width = ink.width + kHaloColumns;
    return {{width, width - kOverlap}, std::move(ink)};
}

// How strongly the core pixels around a pixel press on it: 2 for each side neighbour, 1 for
// each corner neighbour, so 0 to 12.
int HaloWeight(const Bitmap24& image, int x, int y, int cellLeft, int cellRight) {
    int weight = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < cellLeft || nx > cellRight ||
                !IsInside(image, nx, ny) || GetPixel(image, nx, ny) != kWhite) {
                continue;
            }
            weight += (dx == 0 || dy == 0) ? 2 : 1;
        }
    }
    return weight;
}

// Halo weights 1-12 spread over the mask range: 7-112 for template 0, 15-223 for template 1.
uint8_t HaloMask(int weight, int lowest, int highest) {
    return static_cast<uint8_t>(lowest + std::lround((weight - 1) * (highest - lowest) / 11.0));
}

struct Strips {
    Bitmap24 image = SolidBitmap(kStripWidth, kStripHeight, kBlack);
    Bitmap24 mask = SolidBitmap(kStripWidth, kStripHeight, kBlack);
    Bitmap24 originalMask = SolidBitmap(kStripWidth, kStripHeight, kBlack);
};

void DrawCell(Strips& strips, const Cell& cell, int left) {
    const int inkLeft = left + kHaloColumns / 2;
    const int inkTop = kBaselineRow - cell.ink.top;
    if (cell.ink.height > 0 && (inkTop < 0 || inkTop + cell.ink.height > kStripHeight)) {
        throw Error("Знак шрифта названия не помещается по высоте");
    }
    for (int y = 0; y < cell.ink.height; ++y) {
        for (int x = 0; x < cell.ink.width; ++x) {
            if (cell.ink.At(x, y)) {
                SetPixel(strips.image, inkLeft + x, inkTop + y, kWhite);
            }
        }
    }
    const int right = left + cell.metrics.width - 1;
    for (int y = 0; y < kStripHeight; ++y) {
        for (int x = left; x <= right; ++x) {
            if (GetPixel(strips.image, x, y) == kWhite) {
                SetPixel(strips.mask, x, y, kWhite);
                SetPixel(strips.originalMask, x, y, kWhite);
                continue;
            }
            const int weight = HaloWeight(strips.image, x, y, left, right);
            if (weight > 0) {
                SetPixel(strips.mask, x, y, Grey(HaloMask(weight, 7, 112)));
                SetPixel(strips.originalMask, x, y, Grey(HaloMask(weight, 15, 223)));
            }
        }
    }
}

}  // namespace

// The game-name font: white glyphs on black, drawn from a scalable font in black and white,
// with a soft dark halo in the masks that keeps the names legible on any picture.
void AddGameNameFont(AssetSet& assets, const std::filesystem::path& fontFile) {
    FontFace face(fontFile);
    std::vector<Cell> cells(kCodeCount);
    int stripWidth = 0;
    for (int code = 0; code < kCodeCount; ++code) {
        if (const auto codePoint = CodePoint(code)) {
            cells[static_cast<size_t>(code)] = MakeCell(face, *codePoint);
            stripWidth += cells[static_cast<size_t>(code)].metrics.width;
        }
    }
    if (stripWidth != kStripWidth) {
        throw Error("Ширина полосы шрифта названия " + std::to_string(stripWidth) + " вместо " +
                    std::to_string(kStripWidth));
    }

    Strips strips;
    std::vector<GlyphMetrics> metrics;
    int left = 0;
    for (const Cell& cell : cells) {
        DrawCell(strips, cell, left);
        left += cell.metrics.width;
        metrics.push_back(cell.metrics);
    }
    assets.bitmaps.emplace_back("GAMENAMEFONT", std::move(strips.image));
    assets.bitmaps.emplace_back("GAMENAMEFONTMAP", std::move(strips.mask));
    assets.bitmaps.emplace_back("ORIGINALGAMENAMEFONTMAP", std::move(strips.originalMask));
    assets.texts.emplace_back("GAMEFONTDESCR", FontDescriptor(metrics));
}

}  // namespace kw::artwork
