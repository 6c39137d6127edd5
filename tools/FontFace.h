#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kw::artwork {

// A glyph rendered in pure black and white: the ink's bounding box and where it sits.
struct GlyphCore {
    int width = 0;
    int height = 0;
    int top = 0;            // rows of ink above the baseline
    std::vector<bool> ink;  // width x height, row by row

    bool At(int x, int y) const { return ink[static_cast<size_t>(y) * width + x]; }
};

// "U+0416" for messages.
std::string CodePointName(char32_t codePoint);

// One scalable font file opened with FreeType.
class FontFace {
public:
    explicit FontFace(const std::filesystem::path& file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Renders a character without anti-aliasing, hinted by FreeType's auto-hinter, at a pixel
    // size given in 1/64 pixel; a width size other than the height narrows or widens it.
    // Throws kw::Error when the font has no glyph for the character.
    GlyphCore Render(char32_t codePoint, int widthSize64, int heightSize64);

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

}  // namespace kw::artwork
