#pragma once

#include <string_view>
#include <vector>

#include "base/Bitmap24.h"
#include "tools/ArtworkCanvas.h"

namespace kw::artwork {

// One hand-set glyph of the attribute font: 7 rows, '#' ink, '.' blank. The art spans the
// whole strip cell, blank spacing columns included, so its width is the glyph's width.
struct PixelGlyph {
    char code;
    PixelArt art;
};

inline constexpr int kAttributeFontHeight = 7;

// '#', the digits and the Latin capitals, in increasing character code.
const std::vector<PixelGlyph>& AttributeGlyphs();

// The tiny lower-case letters of the caption label and the badge words: 9 rows, of which
// rows 0-1 hold ascenders and dots, rows 2-6 the x-height and rows 7-8 descenders.
inline constexpr int kSmallLetterRows = 9;
inline constexpr int kSmallXHeightTop = 2;

// Width of a word of small letters set one blank column apart. The bold set holds only the
// letters of the caption label; a letter the set lacks throws kw::Error.
int SmallWordWidth(std::string_view word, bool bold = false);
// Draws the word with its top row (the ascender row) at y.
void DrawSmallWord(Bitmap24& target, std::string_view word, int x, int y, Rgb ink,
                   bool bold = false);

}  // namespace kw::artwork
