#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// A catalogue line is "ID=title" in Windows-1251; the title may itself contain "=".

// The value of a decimal integer (an optional sign and digits, nothing else) that fits in 32
// bits; nullopt for anything else, including an empty text.
std::optional<int32_t> ParseDecimalId(std::string_view text);

// The text before the first "=" (the whole line when it has none).
std::string_view IdTextOf(std::string_view line);
// The text after the first "=" (the whole line when it has none).
std::string_view TitleOf(std::string_view line);
// The numeric ID of a line; 0 when its ID text is not a decimal integer, so such lines sort
// first and keep the ID array sorted.
int32_t LineId(std::string_view line);

// -1, 0 or 1 as the ID of a is less than, equal to or greater than that of b.
int CompareIds(std::string_view a, std::string_view b);

// Sorts by numeric ID; lines with equal IDs keep their relative order.
void SortLines(std::vector<std::string>& lines);

// Adds the found lines that lines does not hold already, then sorts as SortLines does.
void AddFoundLines(std::vector<std::string>& lines, const std::vector<std::string>& found);

// Refills upperLines with every line upper-cased and ids with every line's numeric ID.
void BuildIndex(const std::vector<std::string>& lines, std::vector<std::string>& upperLines,
                std::vector<int32_t>& ids);

// Binary search of an ascending ID array: the index of an entry equal to id, or -1.
int FindIdIndex(std::span<const int32_t> ids, int32_t id);

}  // namespace kw
