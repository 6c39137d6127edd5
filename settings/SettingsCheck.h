#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kw {

class IniDocument;

// One line per ranged key whose stored number lies outside its range: the section, the key,
// the stored text, the range and the value used instead.
std::vector<std::string> OutOfRangeValues(const IniDocument& ini);

// What the program says once at start when the settings file exists but cannot be read: it
// runs with the defaults and leaves the file as it is.
std::string UnreadableSettingsText(std::string_view reason);

}  // namespace kw
