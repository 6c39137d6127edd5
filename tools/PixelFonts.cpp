/*
 * Cuts hand-drawn glyph strips into per-character pixel art and serves it to the artwork code.
 * CutSheets splits each row of a sheet at '|' into one cell per character of its code string, then
 * runs ArtWidth over every glyph. The attribute font is built once into a function-local static
 * vector. The small letters are built into two maps, thin and bold, on the first lookup.
 * SmallWordWidth and DrawSmallWord both advance by the art width plus one blank column, so a
 * measured word matches the drawn one.
 */
#include "tools/PixelFonts.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>

#include "base/Error.h"

namespace kw::artwork {
namespace {

// Glyphs are drawn side by side, '|' between neighbours, one string per pixel row; each glyph
// keeps its spacing columns, so its width in the sheet is its width in the strip.
struct GlyphSheet {
    // One character per strip cell, left to right. Its length must equal the number of
    // '|'-separated cells in every row.
    std::string_view codes;
    // A reference: the sheet must outlive the GlyphSheet, which holds for the namespace-scope
    // constants passed here.
    const PixelArt& rows;
};

// The attribute font. Digits and '#' keep a blank first and last column, the capitals a blank
// last column; stems are two pixels wide so that the letters hold up at half opacity.
const PixelArt kDigits = {
    "..#.#..|..###..|...##..|..###..|.####..|...###.|.#####.|..###..|.#####.|..###..|..###..",
    "..#.#..|.##.##.|..###..|.##.##.|....##.|..####.|.##....|.##....|....##.|.##.##.|.##.##.",
    ".#####.|.##.##.|.####..|....##.|....##.|.##.##.|.####..|.####..|....##.|.##.##.|.##.##.",
    "..#.#..|.##.##.|...##..|...##..|..###..|.##.##.|....##.|.##.##.|...##..|..###..|.##.##.",
    ".#####.|.##.##.|...##..|..##...|....##.|.#####.|....##.|.##.##.|...##..|.##.##.|..####.",
    "..#.#..|.##.##.|...##..|.##....|....##.|....##.|.##.##.|.##.##.|..##...|.##.##.|....##.",
    "..#.#..|..###..|...##..|.#####.|.####..|....##.|..###..|..###..|..##...|..###..|..###..",
};
// Cells differ in width, for example 'I' is "####." (5 columns) while 'H' is "##...##." (8). So
// glyph widths come from the cells and not from a fixed pitch.
const PixelArt kCapitalsAToI = {
    "..###...|#####..|..####..|#####...|######.|#####.|..####..|##...##.|####.",
    ".##.##..|##..##.|.##..##.|##..##..|##.....|##....|.##..##.|##...##.|.##..",
    "##...##.|##..##.|##......|##...##.|##.....|##....|##......|##...##.|.##..",
    "##...##.|#####..|##......|##...##.|#####..|####..|##.####.|#######.|.##..",
    "#######.|##..##.|##......|##...##.|##.....|##....|##...##.|##...##.|.##..",
    "##...##.|##..##.|.##..##.|##..##..|##.....|##....|.##..##.|##...##.|.##..",
    "##...##.|#####..|..####..|#####...|######.|##....|..#####.|##...##.|####.",
};
const PixelArt kCapitalsJToR = {
    "..##.|##..##.|##.....|##....##.|##...##.|..####...|#####..|..####...|#####..",
    "..##.|##.##..|##.....|###..###.|###..##.|.##..##..|##..##.|.##..##..|##..##.",
    "..##.|####...|##.....|########.|####.##.|##....##.|##..##.|##....##.|##..##.",
    "..##.|###....|##.....|##.##.##.|##.####.|##....##.|#####..|##....##.|#####..",
    "..##.|####...|##.....|##....##.|##..###.|##....##.|##.....|##..#.##.|####...",
    "..##.|##.##..|##.....|##....##.|##...##.|.##..##..|##.....|.##..##..|##.##..",
    "###..|##..##.|######.|##....##.|##...##.|..####...|##.....|..###.##.|##..##.",
};
const PixelArt kCapitalsSToZ = {
    ".####..|######.|##...##.|##...##.|##....##.|##..##.|##..##.|######.",
    "##..##.|..##...|##...##.|##...##.|##....##.|##..##.|##..##.|....##.",
    "##.....|..##...|##...##.|##...##.|##....##.|.####..|##..##.|...##..",
    ".####..|..##...|##...##.|##...##.|##.##.##.|..##...|.####..|..##...",
    "....##.|..##...|##...##.|.##.##..|########.|.####..|..##...|.##....",
    "##..##.|..##...|##...##.|..###...|###..###.|##..##.|..##...|##.....",
    ".####..|..##...|.#####..|...#....|##....##.|##..##.|..##...|######.",
};

// Tiny lower-case letters for the badge words: rows 0-1 ascenders and dots, rows 2-6 the
// x-height, rows 7-8 descenders.
const PixelArt kSmallLetters = {
    "....|...#|....|#|#...|....|....|....|....|.....",
    "....|...#|....|.|#...|....|....|....|....|.....",
    ".##.|.###|.##.|#|#..#|###.|.###|#.##|#..#|#...#",
    "...#|#..#|#..#|#|#.#.|#..#|#..#|##..|#..#|#...#",
    ".###|#..#|####|#|##..|#..#|#..#|#...|#..#|#.#.#",
    "#..#|#..#|#...|#|#.#.|#..#|#..#|#...|#..#|#.#.#",
    ".###|.###|.###|#|#..#|#..#|.###|#...|.###|.#.#.",
    "....|....|....|.|....|....|...#|....|....|.....",
    "....|....|....|.|....|....|...#|....|....|.....",
};
// Bold letters with two-pixel stems for the caption, which covers the card at half strength.
const PixelArt kBoldSmallLetters = {
    ".....|...##|.....|##...|.....|.......", ".....|...##|.....|##...|.....|.......",
    ".###.|.####|.###.|##.##|##.##|##...##", "...##|##.##|##.##|####.|####.|##...##",
    ".####|##.##|#####|###..|##...|##.#.##", "##.##|##.##|##...|####.|##...|#######",
    ".####|.####|.####|##.##|##...|.##.##.", ".....|.....|.....|.....|.....|.......",
    ".....|.....|.....|.....|.....|.......",
};

// Worked example: the row "ab|cd" with codes "xy". The first cell ends at the '|' at 2, giving
// "ab", and start becomes 3. The second find fails, so min clamps end to the row size 5, giving
// "cd", and start becomes 6. That equals size + 1, so the check passes. A row with a third cell
// leaves start short of size + 1 and throws.
std::vector<PixelGlyph> CutSheets(std::initializer_list<GlyphSheet> sheets) {
    std::vector<PixelGlyph> glyphs;
    for (const GlyphSheet& sheet : sheets) {
        // Remembers where this sheet's glyphs begin, so each row fills only them while glyphs from
        // earlier sheets stay in front, in sheet order.
        const size_t first = glyphs.size();
        for (const char code : sheet.codes) {
            glyphs.push_back({code, {}});
        }
        for (const std::string_view row : sheet.rows) {
            size_t start = 0;
            for (size_t i = first; i < glyphs.size(); ++i) {
                const size_t end = std::min(row.find('|', start), row.size());
                glyphs[i].art.push_back(row.substr(start, end - start));
                start = end + 1;
            }
            if (start != row.size() + 1) {
                throw Error("Строка листа знаков не делится на " + std::string(sheet.codes));
            }
        }
    }
    for (const PixelGlyph& glyph : glyphs) {
        // Runs ArtWidth once on every finished glyph while the table is built; the returned widths
        // are not kept.
        ArtWidth(glyph.art);
    }
    return glyphs;
}

std::map<char, PixelArt> SmallLetterMap(std::string_view codes, const PixelArt& sheet) {
    std::map<char, PixelArt> letters;
    // emplace keeps the first glyph for a code if a sheet names a character twice.
    for (PixelGlyph& glyph : CutSheets({{codes, sheet}})) {
        letters.emplace(glyph.code, std::move(glyph.art));
    }
    return letters;
}

// Both maps are built on the first call from any caller and reused afterwards. The bold set holds
// only a, d, e, k, r and w, so asking for any other bold letter throws even when the thin set has
// it.
const PixelArt& SmallLetter(char letter, bool bold) {
    static const std::map<char, PixelArt> thin = SmallLetterMap("adeiknqruw", kSmallLetters);
    static const std::map<char, PixelArt> thick = SmallLetterMap("adekrw", kBoldSmallLetters);
    const std::map<char, PixelArt>& letters = bold ? thick : thin;
    const auto found = letters.find(letter);
    if (found == letters.end()) {
        throw Error(std::string("Нет мелкой буквы \"") + letter + "\"");
    }
    return found->second;
}

}  // namespace

const std::vector<PixelGlyph>& AttributeGlyphs() {
    // The sheet order puts '#' before the digits and the capitals. That ordering gives the
    // increasing character codes the header promises, since '#' sorts below '0' and '0' below 'A'.
    static const std::vector<PixelGlyph> glyphs = CutSheets({
        {"#0123456789", kDigits},
        {"ABCDEFGHI", kCapitalsAToI},
        {"JKLMNOPQR", kCapitalsJToR},
        {"STUVWXYZ", kCapitalsSToZ},
    });
    return glyphs;
}

int SmallWordWidth(std::string_view word, bool bold) {
    int width = 0;
    for (const char letter : word) {
        // Each letter adds its width plus one gap column. For "ad" with 4-column cells that gives
        // 5 + 5 = 10, and the trailing gap is removed below.
        width += ArtWidth(SmallLetter(letter, bold)) + 1;
    }
    // An empty word is 0 wide, not -1.
    return word.empty() ? 0 : width - 1;
}

void DrawSmallWord(Bitmap24& target, std::string_view word, int x, int y, Rgb ink, bool bold) {
    // Only '#' is given a colour, the ink passed in.
    const ArtPalette palette = {{'#', ink}};
    for (const char letter : word) {
        const PixelArt& art = SmallLetter(letter, bold);
        DrawArt(target, art, x, y, palette);
        // Same advance as SmallWordWidth, so a word drawn at x ends at x + SmallWordWidth(word) -
        // 1.
        x += ArtWidth(art) + 1;
    }
}

}  // namespace kw::artwork
