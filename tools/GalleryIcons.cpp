#include <cstdint>
#include <vector>

#include "tools/ArtworkCanvas.h"
#include "tools/TemplateArtwork.h"

namespace kw::artwork {
namespace {

constexpr int kCardWidth = 126;
constexpr int kCardHeight = 168;
constexpr int kSignLeft = 4;
constexpr int kSignTop = 4;

// A sheet of paper with a folded corner and a little landscape on it.
// clang-format off
const PixelArt kPictureSheet = {
    "kkkkkkkkkk....",
    "kwwwwwwwwkk...",
    "kwwwwwwwwkwk..",
    "kwwwwwwwwkwwk.",
    "kwwwwwwwwkkkkk",
    "kwwwwwwwwwwwwk",
    "kwsssssssyyswk",
    "kwsssssssyyswk",
    "kwsssssssssswk",
    "kwsssgsssssswk",
    "kwssgggsssgswk",
    "kwsgggggsgggwk",
    "kwggggggggggwk",
    "kwGGGgggGGGGwk",
    "kwGGGGGGGGGGwk",
    "kwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwk",
    "kkkkkkkkkkkkkk",
};
// clang-format on
const ArtPalette kSheetPalette = {
    {'k', kBlack},         {'w', kWhite},        {'s', {124, 184, 242}},
    {'y', {255, 214, 40}}, {'g', {72, 176, 64}}, {'G', {32, 118, 44}},
};
// Where the sheet is torn: the first row of the lower piece in every column.
constexpr int kTearRow[] = {9, 9, 10, 10, 11, 11, 10, 10, 9, 9, 10, 10, 11, 11};
// The lower piece has slipped one pixel right and two down.
constexpr int kSlipX = 1;
constexpr int kSlipY = 2;

bool InLowerPiece(int x, int y) {
    return y >= kTearRow[x];
}

// A pixel on the tear: a side neighbour belongs to the other piece.
bool OnTear(int x, int y) {
    const bool lower = InLowerPiece(x, y);
    const int width = ArtWidth(kPictureSheet);
    return InLowerPiece(x, y - 1) != lower || InLowerPiece(x, y + 1) != lower ||
           (x > 0 && InLowerPiece(x - 1, y) != lower) ||
           (x + 1 < width && InLowerPiece(x + 1, y) != lower);
}

// Draws the sheet torn in two; the torn edges get a black outline like the sheet's own edge.
void DrawBrokenPicture(Bitmap24& target, int left, int top) {
    for (int y = 0; y < static_cast<int>(kPictureSheet.size()); ++y) {
        for (int x = 0; x < ArtWidth(kPictureSheet); ++x) {
            const auto colour = kSheetPalette.find(kPictureSheet[y][x]);
            if (colour == kSheetPalette.end()) {
                continue;
            }
            const bool lower = InLowerPiece(x, y);
            const Rgb ink = OnTear(x, y) ? kBlack : colour->second;
            SetPixel(target, left + x + (lower ? kSlipX : 0), top + y + (lower ? kSlipY : 0), ink);
        }
    }
}

// The placeholder of an empty gallery place: magenta shows through, so only the border and the
// sign are seen.
Bitmap24 MakeNoBitmap() {
    Bitmap24 bitmap = SolidBitmap(kCardWidth, kCardHeight, kMagenta);
    for (int x = 0; x < kCardWidth; ++x) {
        SetPixel(bitmap, x, 0, kBlack);
        SetPixel(bitmap, x, kCardHeight - 1, kBlack);
    }
    for (int y = 0; y < kCardHeight; ++y) {
        SetPixel(bitmap, 0, y, kBlack);
        SetPixel(bitmap, kCardWidth - 1, y, kBlack);
    }
    DrawBrokenPicture(bitmap, kSignLeft, kSignTop);
    return bitmap;
}

// A golden padlock with a silver shackle on magenta, the see-through colour.
// clang-format off
const PixelArt kLock = {
    "................",
    ".....kkkkkk.....",
    "....kssssssk....",
    "...ksskkkkssk...",
    "...ksk....ksk...",
    "...ksk....ksk...",
    "...ksk....ksk...",
    "..kkkkkkkkkkkk..",
    "..kyyyyyyyyyyk..",
    "..kyYYYYYYYYok..",
    "..kyYYYkkYYYok..",
    "..kyYYYkkYYYok..",
    "..kyYYYYkYYYok..",
    "..kyYYYYYYYYok..",
    "..kooooooooook..",
    "..kkkkkkkkkkkk..",
};
// clang-format on
const ArtPalette kLockPalette = {
    {'.', kMagenta},        {'k', kBlack},         {'s', {200, 204, 214}},
    {'y', {255, 236, 150}}, {'Y', {236, 186, 40}}, {'o', {176, 116, 16}},
};

uint32_t PaletteEntry(Rgb colour) {
    return (uint32_t{colour.red} << 16) | (uint32_t{colour.green} << 8) | colour.blue;
}

// The lock is kept as an 8-bit palette picture, one entry per colour of its art.
Bitmap24 MakeCardLock() {
    Bitmap24 bitmap(ArtWidth(kLock), static_cast<int>(kLock.size()));
    DrawArt(bitmap, kLock, 0, 0, kLockPalette);
    BmpFormat format;
    format.bitsPerPixel = 8;
    format.palette.push_back(PaletteEntry(kMagenta));
    for (const auto& [symbol, colour] : kLockPalette) {
        if (colour != kMagenta) {
            format.palette.push_back(PaletteEntry(colour));
        }
    }
    bitmap.SetFormat(std::move(format));
    return bitmap;
}

}  // namespace

void AddGalleryIcons(AssetSet& assets) {
    assets.bitmaps.emplace_back("NOBITMAP", MakeNoBitmap());
    assets.bitmaps.emplace_back("CARDLOCK", MakeCardLock());
}

}  // namespace kw::artwork
