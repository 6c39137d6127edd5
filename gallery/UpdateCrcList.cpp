/*
 * Maintains a text list of file names with their CRC values in eight hex digits, in two layouts:
 * SFV ("name CRC", sorted, with a header when started fresh) and "name=CRC" (kept in file order).
 * UpdateCrcList reads the existing file into lines, hands them to MergeCrcList and writes the
 * result back atomically with CRLF endings. MergeCrcList formats each new entry with FormatCrcLine
 * and finds the line it replaces through LineKey and FindKeyLine. It then drops the lines of
 * places listed as free and, for SFV, orders the lines with CrcListLess.
 */
#include "gallery/UpdateCrcList.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <tuple>

#include "base/FileIo.h"
#include "base/TextLines.h"
#include "gallery/Gallery.h"

namespace kw {
namespace {

// Limit handed to ReadFileBytes when loading an existing list: 16 MiB.
constexpr uint64_t kMaxListBytes = 16u << 20;

char FoldCase(char c) {
    // Only ASCII a-z are folded; every other byte, the upper half included, passes unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return FoldCase(a) == FoldCase(b); });
}

// Sort weight of a byte: punctuation and controls, then digits, then letters, then the
// upper half of the code table.
std::tuple<int, unsigned char> Weight(char c) {
    const auto u = static_cast<unsigned char>(FoldCase(c));
    // 'b' and 'B' both weigh (2, 'B'), so case never decides the order; '_' weighs (0, 0x5F) and
    // sorts before any digit, and a digit sorts before any letter.
    const int group = u >= 0x80 ? 3 : (u >= '0' && u <= '9') ? 1 : (u >= 'A' && u <= 'Z') ? 2 : 0;
    return {group, u};
}

}  // namespace

std::string FormatCrcLine(const CrcLine& line, CrcListKind kind) {
    char crc[9];
    // Nine bytes hold the eight digits and the terminator; a CRC of 0xABC gives "a.jpg 00000ABC"
    // for SFV and "a.jpg=00000ABC" otherwise.
    std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(line.Crc));
    return line.FileName + (kind == CrcListKind::Sfv ? " " : "=") + crc;
}

std::string LineKey(std::string_view line, CrcListKind kind) {
    // A name with two underscores is keyed up to the second one, so "set_01_x.jpg 00000ABC" gives
    // "set_01". Any other line is keyed up to and including the separator, "x.jpg 00000ABC" giving
    // "x.jpg ", and a line without a separator is keyed by all of it.
    const size_t first = line.find('_');
    const size_t second = first == std::string_view::npos ? first : line.find('_', first + 1);
    if (second != std::string_view::npos) {
        return std::string(line.substr(0, second));
    }
    const size_t separator = line.find(kind == CrcListKind::Sfv ? ' ' : '=');
    return std::string(
        line.substr(0, separator == std::string_view::npos ? line.size() : separator + 1));
}

// Matches the key as a prefix, ignoring case; the first matching line wins, and -1 means none.
int FindKeyLine(const std::vector<std::string>& lines, std::string_view key) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (StartsWithIgnoringCase(lines[i], key)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CrcListLess(std::string_view a, std::string_view b) {
    // Compares byte by byte by Weight; when one string is a prefix of the other, the shorter sorts
    // first.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Weight(x) < Weight(y); });
}

std::vector<std::string> MergeCrcList(const std::vector<std::string>* existing,
                                      const std::vector<CrcLine>& newLines, CrcListKind kind,
                                      std::string_view freePlaces) {
    std::vector<std::string> lines;
    // An existing file, even an empty one, keeps exactly its own lines; only a fresh SFV list gets
    // the header.
    if (existing != nullptr) {
        lines = *existing;
    } else if (kind == CrcListKind::Sfv) {
        lines.emplace_back(kSfvHeader);
    }
    std::vector<std::string> added;
    for (const CrcLine& newLine : newLines) {
        added.push_back(FormatCrcLine(newLine, kind));
        // The first line with the same key is replaced in place, otherwise the line is appended;
        // added keeps every formatted line for the place check below.
        const int i = FindKeyLine(lines, LineKey(added.back(), kind));
        if (i >= 0) {
            lines[static_cast<size_t>(i)] = added.back();
        } else {
            lines.push_back(added.back());
        }
    }
    // The prefix comes from the first new line up to its first underscore, e.g. "set_". A place is
    // cleared only when ",NN," occurs in freePlaces and no new line has that prefix and number.
    // freePlaces therefore needs commas around every entry, the first and last included. At most
    // one old line per place is erased.
    const size_t underscore = added.empty() ? std::string::npos : added.front().find('_');
    if (underscore != std::string::npos) {
        const std::string prefix = added.front().substr(0, underscore + 1);
        for (int index = 0; index < Gallery::kPlaces; ++index) {
            const std::string nn = PlaceNumber(index);
            if (freePlaces.find("," + nn + ",") == std::string_view::npos ||
                FindKeyLine(added, prefix + nn) >= 0) {
                continue;
            }
            const int i = FindKeyLine(lines, prefix + nn);
            if (i >= 0) {
                lines.erase(lines.begin() + i);
            }
        }
    }
    // stable_sort keeps lines of equal weight in their merged order; the other layout is never
    // reordered.
    if (kind == CrcListKind::Sfv) {
        std::stable_sort(
            lines.begin(), lines.end(),
            [](const std::string& a, const std::string& b) { return CrcListLess(a, b); });
    }
    return lines;
}

void UpdateCrcList(const std::filesystem::path& file, const std::vector<CrcLine>& newLines,
                   CrcListKind kind, std::string_view freePlaces) {
    std::vector<std::string> existing;
    std::error_code ec;
    // A failure to query the file counts as no file, so the list starts fresh.
    const bool exists = std::filesystem::exists(file, ec);
    if (exists) {
        const std::vector<uint8_t> bytes = ReadFileBytes(file, kMaxListBytes);
        for (const std::string_view line : SplitTextLines(
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
            existing.emplace_back(line);
        }
    }
    std::string text;
    for (const std::string& line :
         MergeCrcList(exists ? &existing : nullptr, newLines, kind, freePlaces)) {
        text += line;
        // Every line, the last included, ends with CRLF.
        text += "\r\n";
    }
    WriteFileAtomically(file,
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace kw
