#include "catalogue/CatalogueFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/FileLock.h"
#include "base/SystemErrorText.h"
#include "base/TextLines.h"
#include "catalogue/CatalogueLines.h"

namespace kw {
namespace {

// A lock needs a file to hold it: a missing catalogue is created empty first, so that two
// merges into a new file still take turns. True when this call created it.
bool CreateIfMissing(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    throw Error("Невозможно создать файл списка игр \"" + path.string() +
                "\": " + SystemErrorText(errno));
}

}  // namespace

std::vector<std::string> SplitCatalogueLines(std::string_view text,
                                             std::atomic<size_t>* linesRead) {
    // Often enough for a window polling a few times a second, rarely enough to cost nothing.
    constexpr size_t kReportEvery = 4096;
    std::vector<std::string> lines;
    ForEachTextLine(text, [&lines, linesRead](std::string_view line) {
        if (!line.empty()) {
            lines.emplace_back(line);
            if (linesRead != nullptr && lines.size() % kReportEvery == 0) {
                linesRead->store(lines.size(), std::memory_order_relaxed);
            }
        }
        return true;
    });
    if (linesRead != nullptr) {
        linesRead->store(lines.size(), std::memory_order_relaxed);
    }
    return lines;
}

std::vector<std::string> ReadCatalogueFile(const std::filesystem::path& path,
                                           std::atomic<size_t>* linesRead) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path, kMaxCatalogueBytes);
    return SplitCatalogueLines(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), linesRead);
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

std::vector<std::string> MergeIntoCatalogueFile(const std::filesystem::path& path,
                                                const std::vector<std::string>& found,
                                                const std::vector<std::string>& missingFileLines) {
    const bool created = CreateIfMissing(path);
    const FileLock lock(path);
    // Read even when just created: another merge may have filled it before this one got the lock.
    std::vector<std::string> lines = ReadCatalogueFile(path);
    if (created) {
        lines.insert(lines.begin(), missingFileLines.begin(), missingFileLines.end());
    }
    AddFoundLines(lines, found);
    WriteCatalogueFile(path, lines);
    return lines;
}

}  // namespace kw
