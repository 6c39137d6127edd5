#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/IniDocument.h"

namespace kw {

class IniFile;

// One line per ranged key whose stored number lies outside its range: the section, the key,
// the stored text, the range and the value used instead. A section given limits the check to
// that section's keys.
std::vector<std::string> OutOfRangeValues(const IniDocument& ini, std::string_view section = {});

// What the program says once at start when the settings file exists but cannot be read: it
// runs with the defaults and leaves the file as it is.
std::string UnreadableSettingsText(std::string_view reason);

// The settings file as a program takes it at start: the values to run with (the defaults when
// the file cannot be read) and what to say about the file on standard error, one message each,
// in the same words whichever program reads it.
struct SettingsAtStart {
    IniDocument values;
    bool unreadable = false;  // then nothing may be written to the file
    std::vector<std::string> report;
};
// `section` as for OutOfRangeValues: a program names the part of the file it reads.
SettingsAtStart ReadSettingsAtStart(const IniFile& file, std::string_view section = {});

}  // namespace kw
