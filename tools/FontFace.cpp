/*
 * Renders single characters through FreeType into pure black-and-white ink grids. The constructor
 * opens a library and one face, and it releases the library when the face fails to open. The
 * destructor frees both. Render sets the size on that shared face and loads an auto-hinted
 * monochrome glyph. It then unpacks the one-bit rows and trims the result to the ink's own box.
 * FreeType failures become kw::Error, with the code point named in the message.
 */
#include "tools/FontFace.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/Error.h"

namespace kw::artwork {
namespace {

void Check(FT_Error error, const std::string& what) {
    if (error != 0) {
        throw Error(what + ": ошибка FreeType " + std::to_string(error));
    }
}

// FreeType's bitmap box follows the outline; in black and white its edge rows or columns may
// stay empty, and the strip layout needs the ink's own box.
GlyphCore TrimToInk(const GlyphCore& core) {
    // These starts let the first ink pixel set all four bounds; right stays -1 only when there is
    // no ink.
    int left = core.width, right = -1, top = core.height, bottom = -1;
    for (int y = 0; y < core.height; ++y) {
        for (int x = 0; x < core.width; ++x) {
            if (core.At(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    GlyphCore trimmed;
    if (right < 0) {
        // A glyph without ink comes back 0x0 with an empty ink vector.
        return trimmed;
    }
    trimmed.width = right - left + 1;
    trimmed.height = bottom - top + 1;
    // Cutting blank rows from the top lowers the rows above the baseline: a top of 9 with two
    // blank rows gives 7.
    trimmed.top = core.top - top;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            trimmed.ink.push_back(core.At(x, y));
        }
    }
    return trimmed;
}

}  // namespace

std::string CodePointName(char32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

FontFace::FontFace(const std::filesystem::path& file) {
    Check(FT_Init_FreeType(&library_), "Не удалось запустить FreeType");
    if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) {
        FT_Done_FreeType(library_);
        throw Error("Не удалось открыть шрифт " + file.string());
    }
}

FontFace::~FontFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

GlyphCore FontFace::Render(char32_t codePoint, int widthSize64, int heightSize64) {
    const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
    if (index == 0) {
        throw Error("В шрифте нет знака " + CodePointName(codePoint));
    }
    // At 72 dpi a size in 1/64 point equals a size in 1/64 pixel.
    Check(FT_Set_Char_Size(face_, widthSize64, heightSize64, 72, 72), "Размер шрифта");
    Check(FT_Load_Glyph(
              face_, index,
              FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME | FT_LOAD_FORCE_AUTOHINT),
          "Знак " + CodePointName(codePoint));

    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    GlyphCore core;
    core.width = static_cast<int>(bitmap.width);
    core.height = static_cast<int>(bitmap.rows);
    core.top = slot->bitmap_top;
    core.ink.resize(static_cast<size_t>(core.width) * core.height);
    for (int y = 0; y < core.height; ++y) {
        // Rows are stepped by pitch, which may be more than the bytes the pixels need.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < core.width; ++x) {
            // Each byte holds eight pixels, the leftmost in the high bit: x=10 reads byte 1 with
            // mask 0x20.
            core.ink[static_cast<size_t>(y) * core.width + x] =
                (row[x / 8] & (0x80 >> (x % 8))) != 0;
        }
    }
    return TrimToInk(core);
}

}  // namespace kw::artwork
