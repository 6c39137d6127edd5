#pragma once

#include <CLI/CLI.hpp>

namespace kw::cli {

// "kardwerk-cli resize IN -o OUT --width W --height H --method M": the resize of the picture
// editor, by method number (-1..9) or name.
void RegisterResizeCommand(CLI::App& app);

}  // namespace kw::cli
