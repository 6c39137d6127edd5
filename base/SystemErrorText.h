#pragma once

#include <string>

namespace kw {

// The reason of a failed system call as a Russian sentence: the error numbers that file work
// meets have the program's own wording, any other falls back to the system's text.
std::string SystemErrorText(int err);

}  // namespace kw
