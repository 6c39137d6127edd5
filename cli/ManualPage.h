#pragma once

#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace kw::cli {

// The tool's manual page (roff, section 1), written from the very option definitions the tool
// parses with, so the page cannot drift from the program. Options in the hidden group "" are
// left out.
std::string ManualPage(const CLI::App& app, std::string_view version);

// Adds the hidden flag "--manual-page" that prints ManualPage(app) and ends the program; the
// build writes the installed page with it. Call it after every command is registered.
void AddManualPageFlag(CLI::App& app, std::string_view version);

}  // namespace kw::cli
