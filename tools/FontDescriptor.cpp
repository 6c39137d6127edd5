/*
 * Writes one "width=advance" line per metric, in order, with CRLF between lines and none after the
 * last.
 */
#include <string>

#include "tools/TemplateArtwork.h"

namespace kw::artwork {

std::string FontDescriptor(const std::vector<GlyphMetrics>& metrics) {
    std::string text;
    for (const GlyphMetrics& glyph : metrics) {
        if (!text.empty()) {
            text += "\r\n";
        }
        text += std::to_string(glyph.width) + "=" + std::to_string(glyph.advance);
    }
    return text;
}

}  // namespace kw::artwork
