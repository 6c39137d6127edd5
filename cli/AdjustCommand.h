#pragma once

#include <CLI/CLI.hpp>

namespace kw::cli {

// "kardwerk-cli adjust IN -o OUT [--brightness V] [--contrast V] [--invert] [--grayscale]":
// the tone commands of the picture editor, applied in the order given.
void RegisterAdjustCommand(CLI::App& app);

}  // namespace kw::cli
