#include "catalogue/CatalogueFile.h"

#include "base/FileIo.h"
#include "base/TextLines.h"

namespace kw {

std::vector<std::string> SplitCatalogueLines(std::string_view text) {
    std::vector<std::string> lines;
    ForEachTextLine(text, [&lines](std::string_view line) {
        if (!line.empty()) {
            lines.emplace_back(line);
        }
        return true;
    });
    return lines;
}

std::vector<std::string> ReadCatalogueFile(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path, kMaxCatalogueBytes);
    return SplitCatalogueLines(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteCatalogueFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string text;
    size_t size = 0;
    for (const std::string& line : lines) {
        size += line.size() + 2;
    }
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    WriteFileAtomically(path,
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace kw
