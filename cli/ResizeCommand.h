#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "editing/ResizeMethod.h"

namespace kw::cli {

// "kardwerk-cli resize IN -o OUT --width W --height H --method M": the resize of the picture
// editor, by method number (-1..9) or name.
void RegisterResizeCommand(CLI::App& app);

// The method of a --method value, by number or name; a usage error for any other.
ResizeMethod ResizeMethodNamed(const std::string& text);
inline constexpr const char* kResizeMethodList =
    "-1 fast-stretch, 0 box, 1 triangle, 2 hermite, 3 bell, 4 b-spline, 5 lanczos3 (default), "
    "6 mitchell, 7 nearest, 8 bilinear, 9 bicubic";

}  // namespace kw::cli
