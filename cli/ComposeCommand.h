#pragma once

#include <CLI/CLI.hpp>

namespace kw::cli {

// "compose": a card from a picture, written as JPEG or BMP.
void RegisterComposeCommand(CLI::App& app);

}  // namespace kw::cli
