#pragma once

#include <CLI/CLI.hpp>

namespace kw::cli {

// "kardwerk-cli filter IN -o OUT NAME [--radius R] [--box S]": one filter of the picture
// editor's filter menu.
void RegisterFilterCommand(CLI::App& app);

}  // namespace kw::cli
