#pragma once

#include <optional>

namespace kw {

// Answers "--version" and "--help" before the program connects to a window system, so both
// work without a display. Returns the exit status when one of them was given, nothing when
// the program is to start. Arguments after "--" are file names, never options.
std::optional<int> AnswerInfoOptions(int argc, const char* const* argv);

}  // namespace kw
