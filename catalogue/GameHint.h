#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kw {

// Texts of a card hint, in Windows-1251. Every hint part ends in a two-character terminator,
// two spaces or CR LF, which the hint's builder drops from its last part.

// "Неизвестная игра  ": the part for an ID that the catalogue does not hold.
const std::string& UnknownGameHint();

// Hint parts longer than this are shortened or wrapped.
inline constexpr size_t kHintWidth = 48;

// The title followed by two spaces; from 48 characters on, cut before its last space at
// position 48 or earlier and ended with "...  " (shorten), or wrapped at 48 (otherwise).
std::string FormatGameHint(std::string_view title, bool shorten);

// Collapses double spaces, trims, and breaks the text into lines of at most width characters
// at the last space that fits (or hard at width), each line ended by CR LF.
std::string WrapText(std::string_view text, size_t width);

}  // namespace kw
