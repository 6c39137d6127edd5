// Draws the card template artwork and writes every asset into one folder, one file per asset
// named after it: NAME.bmp for the bitmaps, NAME.txt for the font descriptors.

#include <exception>
#include <filesystem>
#include <iostream>
#include <span>

#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "tools/TemplateArtwork.h"

namespace {

// Used when no second command-line argument is given; it is converted to a path as passed, and
// nothing here checks that the file exists.
constexpr const char* kDefaultFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

// Builds every asset in memory before creating the folder or writing anything, so a throw from any
// Add call leaves the disk untouched. Files are written in the order the Add calls appended them.
// Exceptions propagate to main, which turns them into exit code 1.
int Run(const std::filesystem::path& folder, const std::filesystem::path& fontFile) {
    kw::artwork::AssetSet assets;
    kw::artwork::AddAttributeFont(assets);
    kw::artwork::AddGameNameFont(assets, fontFile);
    kw::artwork::AddCaption(assets);
    kw::artwork::AddBadges(assets);
    kw::artwork::AddFramesAndNameBars(assets);
    kw::artwork::AddGalleryIcons(assets);

    std::filesystem::create_directories(folder);
    for (const auto& [name, bitmap] : assets.bitmaps) {
        kw::WriteBmpFile(folder / (name + ".bmp"), bitmap);
    }
    for (const auto& [name, text] : assets.texts) {
        // The text is written byte for byte, with no newline translation, so the descriptor's CR
        // LF separators reach the file as they are.
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        kw::WriteFileAtomically(folder / (name + ".txt"), std::span(bytes, text.size()));
    }
    std::cout << assets.bitmaps.size() + assets.texts.size() << " assets written to "
              << folder.string() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one or two arguments are accepted. A usage error exits with 2, kept apart from 1,
    // which means a failure during generation.
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: " << argv[0] << " OUTPUT-FOLDER [FONT-FILE]\n"
                  << "  FONT-FILE defaults to " << kDefaultFont << "\n";
        return 2;
    }
    try {
        return Run(argv[1], argc == 3 ? argv[2] : kDefaultFont);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
