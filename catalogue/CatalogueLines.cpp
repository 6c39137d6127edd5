/*
 * Parses, orders, merges and indexes "ID=title" lines, all keyed by LineId, which maps an
 * unparsable ID to 0. SortLines and AddFoundLines order lines by that key. BuildIndex stores the
 * same IDs beside upper-cased copies of the lines. FindIdIndex can binary-search those IDs only
 * when the lines were sorted first.
 */
#include "catalogue/CatalogueLines.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "base/Cp1251.h"

namespace kw {

std::optional<int32_t> ParseDecimalId(std::string_view text) {
    // from_chars takes a minus sign but not a plus sign.
    if (!text.empty() && text.front() == '+') {
        // The plus is stripped so that from_chars sees the digits. "+-5" is refused here, since
        // from_chars would accept the minus left behind.
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // Empty text, a value beyond 32 bits, or trailing characters as in "12a" all give nullopt.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::string_view IdTextOf(std::string_view line) {
    return line.substr(0, line.find('='));
}

std::string_view TitleOf(std::string_view line) {
    const size_t eq = line.find('=');
    return eq == std::string_view::npos ? line : line.substr(eq + 1);
}

int32_t LineId(std::string_view line) {
    return ParseDecimalId(IdTextOf(line)).value_or(0);
}

int CompareIds(std::string_view a, std::string_view b) {
    const int32_t idA = LineId(a);
    const int32_t idB = LineId(b);
    return idA < idB ? -1 : idA > idB ? 1 : 0;
}

void SortLines(std::vector<std::string>& lines) {
    // Each line's ID is parsed once, not at every comparison.
    std::vector<std::pair<int32_t, size_t>> keys(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each ID is paired with its original index. stable_sort then keeps equal-ID lines in
        // input order, and the lines are moved into place rather than copied.
        keys[i] = {LineId(lines[i]), i};
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    for (const auto& key : keys) {
        sorted.push_back(std::move(lines[key.second]));
    }
    lines = std::move(sorted);
}

void AddFoundLines(std::vector<std::string>& lines, const std::vector<std::string>& found) {
    // A game found by two searches, or saved before and found again, is listed once.
    const std::unordered_set<std::string> held(lines.begin(), lines.end());
    for (const std::string& line : found) {
        if (!held.contains(line)) {
            lines.push_back(line);
        }
    }
    SortLines(lines);
}

void BuildIndex(const std::vector<std::string>& lines, std::vector<std::string>& upperLines,
                std::vector<int32_t>& ids) {
    upperLines.clear();
    upperLines.reserve(lines.size());
    ids.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        upperLines.push_back(cp1251::ToUpper(lines[i]));
        ids[i] = LineId(lines[i]);
    }
}

int FindIdIndex(std::span<const int32_t> ids, int32_t id) {
    // Signed 64-bit bounds let high reach -1 on an empty array or when id is below ids[0], which
    // ends the loop. With duplicate IDs, any matching index may come back.
    int64_t low = 0;
    int64_t high = static_cast<int64_t>(ids.size()) - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        if (ids[middle] == id) {
            return static_cast<int>(middle);
        }
        if (id < ids[middle]) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return -1;
}

}  // namespace kw
