#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kw {

// The gallery's description as a text file: Windows-1251, lines ending in CR LF, as the
// gallery keeps it.

// The description read from a text file's bytes; any line end becomes CR LF. Throws kw::Error
// for a file that is not text in that code page (a zero byte, a control character other than
// tab, form feed and line ends, the unassigned byte 98h) or longer than a description holds.
std::string DescriptionFromTextFile(std::span<const uint8_t> bytes);

// Every line end of the text (CR LF, LF or a lone CR) as CR LF.
std::string WithCrLf(std::string_view text);

}  // namespace kw
