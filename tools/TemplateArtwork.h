#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/Bitmap24.h"

namespace kw::artwork {

// Every template asset the generator makes, under the name the program looks it up by.
struct AssetSet {
    std::vector<std::pair<std::string, Bitmap24>> bitmaps;
    std::vector<std::pair<std::string, std::string>> texts;
};

// Width and pen advance of one character code of a strip font; 0 = 0 means no glyph.
struct GlyphMetrics {
    int width = 0;
    int advance = 0;
};

// One "width=advance" line per character code, lines separated by CR LF.
std::string FontDescriptor(const std::vector<GlyphMetrics>& metrics);

void AddAttributeFont(AssetSet& assets);
void AddGameNameFont(AssetSet& assets, const std::filesystem::path& fontFile);
void AddCaption(AssetSet& assets);
void AddBadges(AssetSet& assets);
void AddFramesAndNameBars(AssetSet& assets);
void AddGalleryIcons(AssetSet& assets);

}  // namespace kw::artwork
