#pragma once

#include <CLI/CLI.hpp>

namespace kw::cli {

// "catalogue": look-ups, filtering and the ID search on a game catalogue file.
void RegisterCatalogueCommand(CLI::App& app);

}  // namespace kw::cli
