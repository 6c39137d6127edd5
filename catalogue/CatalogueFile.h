#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// The catalogue file: Windows-1251 lines, written with CR LF after every line.

// A catalogue larger than this is refused rather than read into memory (about two million
// entries).
inline constexpr uint64_t kMaxCatalogueBytes = 64ull << 20;

// Splits text at CR LF, a lone CR or a lone LF. Empty lines are dropped: they hold no entry.
// With a counter, the lines split so far are stored in it now and then, for another thread to
// show, and all of them at the end.
std::vector<std::string> SplitCatalogueLines(std::string_view text,
                                             std::atomic<size_t>* linesRead = nullptr);

// Reads the lines of a catalogue file in file order; throws kw::Error when it cannot be read.
// The counter is as for SplitCatalogueLines.
std::vector<std::string> ReadCatalogueFile(const std::filesystem::path& path,
                                           std::atomic<size_t>* linesRead = nullptr);

// Writes the lines as they stand, each followed by CR LF, replacing the file all or nothing;
// throws kw::Error and leaves the old file in place on failure.
void WriteCatalogueFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Merges found lines into the catalogue file as it is on disk now, holding the file's lock from
// reading to writing, so lines that another program added since the file was loaded stay and
// two merges follow one another. A file that does not exist yet is created, starting with the
// lines given as missingFileLines. Returns the merged lines, sorted; throws kw::Error.
std::vector<std::string> MergeIntoCatalogueFile(const std::filesystem::path& path,
                                                const std::vector<std::string>& found,
                                                const std::vector<std::string>& missingFileLines);

}  // namespace kw
