#pragma once

#include <string>
#include <string_view>

namespace kw {

// Case-insensitive comparison of UTF-8 text as the Russian locale has it: Latin and Cyrillic
// letters (ё included) fold to capitals; text the code page cannot hold folds by its Latin
// letters only.
std::string FoldCase(std::string_view utf8);
bool EqualNoCase(std::string_view a, std::string_view b);
// Alphabetical order without regard to case: Latin before Cyrillic, Ё right after Е.
bool LessNoCase(std::string_view a, std::string_view b);

}  // namespace kw
