#pragma once

#include <string_view>
#include <vector>

#include "base/Bitmap24.h"

namespace kw {

// A bitmap font cut from pre-drawn glyph strips: every text renders to an image bitmap (the
// letters' colours) and a mask bitmap (how strongly each image pixel covers the card).
class BitmapFont {
public:
    static constexpr int kMaxTextWidth = 106;

    // Loads the named built-in strips and descriptor; an empty dark name reuses the light strip.
    void LoadFromResources(std::string_view lightName, std::string_view darkName,
                           std::string_view maskName, std::string_view descriptorName);
    // The same from strips in memory; dark may be null.
    void LoadFromStrips(const Bitmap24& light, const Bitmap24* dark, const Bitmap24& mask,
                        std::string_view descriptor);
    void Clear();

    // Renders Windows-1251 text into image and mask (both resized, cleared to black) with the
    // light or dark glyph set; returns the pen width, which is not limited to kMaxTextWidth.
    int RenderText(Bitmap24& image, Bitmap24& mask, bool light, std::string_view text) const;
    int RenderLightText(Bitmap24& image, Bitmap24& mask, std::string_view text) const {
        return RenderText(image, mask, true, text);
    }

    // How far the pen moves over a text and how many columns its glyphs cover, neither
    // limited to kMaxTextWidth.
    struct Extent {
        int Pen = 0;
        int Width = 0;
    };
    Extent Measure(std::string_view text) const;

    int Height() const { return height_; }
    int Count() const { return count_; }
    int Width(int code) const { return widths_[static_cast<size_t>(code)]; }
    int Advance(int code) const { return advances_[static_cast<size_t>(code)]; }

    // Pixels taken off the pen after each character from the second on; 0 normally.
    int Tracking = 0;

private:
    using GlyphSet = std::vector<Bitmap24>;  // an empty bitmap where a code has no glyph

    GlyphSet CutGlyphs(const Bitmap24& strip) const;
    int MeasureText(std::string_view text, int& overhang) const;

    GlyphSet glyphsLight_;
    GlyphSet glyphsDark_;
    GlyphSet glyphsMask_;
    std::vector<int> widths_;
    std::vector<int> advances_;
    int height_ = 0;
    int count_ = 0;
};

}  // namespace kw
