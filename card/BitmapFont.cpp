/*
 * Loads a font from up to three glyph strips and a text descriptor whose lines give each character
 * code's cell width and advance, then cuts every strip into per-code cells in code order.
 * MeasureText walks a text's bytes to sum advances and note the last glyph's overhang. RenderText
 * sizes the image and mask from that measure, then ORs the light or dark cell and the mask cell in
 * at the pen position. A load must come before measuring or rendering, since the width, advance
 * and glyph vectors are indexed by code below count_.
 */
#include "card/BitmapFont.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "base/TextLines.h"
#include "card/TemplateAssets.h"

namespace kw {
namespace {

// A descriptor value that does not parse as a whole counts as 0.
int ParseInt(std::string_view text) {
    int value = 0;
    // The end check rejects partial parses: "12" gives 12, but "12 " or "x" give 0.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && end == text.data() + text.size()) ? value : 0;
}

// ORs every byte of the glyph cell into target at column x; pixels outside are dropped.
void OrGlyph(Bitmap24& target, const Bitmap24& glyph, int x) {
    // Example: x = -2, glyph width 5, target width 10 gives from 2 and to 5, so glyph columns 2..4
    // land on target columns 0..2.
    const int from = std::max(0, -x);
    const int to = std::min(glyph.Width(), target.Width() - x);
    if (from >= to) {
        return;
    }
    // Glyphs always start at target row 0; rows past either height are dropped.
    const int rows = std::min(glyph.Height(), target.Height());
    for (int y = 0; y < rows; ++y) {
        // Each pixel takes three bytes, so columns are scaled by 3.
        uint8_t* t = target.Row(y) + 3 * (x + from);
        const uint8_t* s = glyph.Row(y) + 3 * from;
        for (int i = 0; i < 3 * (to - from); ++i) {
            t[i] |= s[i];
        }
    }
}

}  // namespace

void BitmapFont::LoadFromResources(std::string_view lightName, std::string_view darkName,
                                   std::string_view maskName, std::string_view descriptorName) {
    const std::string descriptor = LoadTemplateText(descriptorName);
    const Bitmap24 light = LoadTemplateBitmap(lightName);
    const Bitmap24 mask = LoadTemplateBitmap(maskName);
    if (darkName.empty()) {
        LoadFromStrips(light, nullptr, mask, descriptor);
    } else {
        const Bitmap24 dark = LoadTemplateBitmap(darkName);
        LoadFromStrips(light, &dark, mask, descriptor);
    }
}

void BitmapFont::LoadFromStrips(const Bitmap24& light, const Bitmap24* dark, const Bitmap24& mask,
                                std::string_view descriptor) {
    // Clearing first means a reload replaces the old font instead of appending to it.
    Clear();
    // NULs padding the end of the text are not a line of their own.
    while (!descriptor.empty() && descriptor.back() == '\0') {
        descriptor.remove_suffix(1);
    }
    for (const std::string_view line : SplitTextLines(descriptor)) {
        const size_t eq = line.find('=');
        // The line's position is the character code: "7=8" gives width 7 and advance 8, and a line
        // without '=' gives advance 0.
        widths_.push_back(ParseInt(line.substr(0, eq)));
        advances_.push_back(eq == std::string_view::npos ? 0 : ParseInt(line.substr(eq + 1)));
    }
    // Codes at or above this count are skipped when measuring and rendering.
    count_ = static_cast<int>(widths_.size());
    // The light strip's height is used for the cells of all three strips.
    height_ = light.Height();
    glyphsLight_ = CutGlyphs(light);
    glyphsDark_ = CutGlyphs(dark != nullptr ? *dark : light);
    glyphsMask_ = CutGlyphs(mask);
}

void BitmapFont::Clear() {
    glyphsLight_.clear();
    glyphsDark_.clear();
    glyphsMask_.clear();
    widths_.clear();
    advances_.clear();
    height_ = 0;
    count_ = 0;
}

// Strips narrower or lower than the descriptor claims leave the missing part of a cell black.
BitmapFont::GlyphSet BitmapFont::CutGlyphs(const Bitmap24& strip) const {
    // Every cell starts empty, and a code of width below 1 stays empty and uses no strip columns.
    GlyphSet glyphs(static_cast<size_t>(count_));
    int cursor = 0;
    for (int code = 0; code < count_; ++code) {
        const int w = widths_[static_cast<size_t>(code)];
        if (w < 1) {
            continue;
        }
        Bitmap24& cell = glyphs[static_cast<size_t>(code)];
        cell.SetSize(w, height_);
        cell.CopyRect(strip, cursor, 0, w, height_, 0, 0);
        // Cells sit side by side in the strip, so each one starts where the last ended.
        cursor += w;
    }
    return glyphs;
}

int BitmapFont::MeasureText(std::string_view text, int& overhang) const {
    int pen = 0;
    overhang = 0;
    for (size_t p = 0; p < text.size(); ++p) {
        const int c = static_cast<uint8_t>(text[p]);
        if (c >= count_) {
            continue;
        }
        pen += Advance(c);
        // The overhang is overwritten for each glyph, so only the last counted glyph's width minus
        // advance remains.
        overhang = Width(c) - Advance(c);
        if (Tracking > 0 && p > 0) {
            // With Tracking 1, "#05" moves the pen by the three advances minus 2.
            pen -= Tracking;
        }
    }
    return pen;
}

BitmapFont::Extent BitmapFont::Measure(std::string_view text) const {
    int overhang = 0;
    const int pen = MeasureText(text, overhang);
    return {pen, pen + overhang};
}

int BitmapFont::RenderText(Bitmap24& image, Bitmap24& mask, bool light,
                           std::string_view text) const {
    int overhang = 0;
    const int pen = MeasureText(text, overhang);
    // Pixels past the clamped width are dropped by OrGlyph.
    const int width = std::clamp(pen + overhang, 0, kMaxTextWidth);
    image.SetSize(width, height_);
    mask.SetSize(width, height_);

    const GlyphSet& glyphs = light ? glyphsLight_ : glyphsDark_;
    int x = 0;
    for (size_t p = 0; p < text.size(); ++p) {
        const int c = static_cast<uint8_t>(text[p]);
        // A code whose cell is empty draws nothing, and x does not move for it.
        if (c >= count_ || glyphs[static_cast<size_t>(c)].Empty()) {
            continue;
        }
        OrGlyph(image, glyphs[static_cast<size_t>(c)], x);
        OrGlyph(mask, glyphsMask_[static_cast<size_t>(c)], x);
        x += Advance(c);
        if (Tracking > 0 && p > 0) {
            x -= Tracking;
        }
    }
    // The unclamped pen is returned, not the bitmap width.
    return pen;
}

}  // namespace kw
