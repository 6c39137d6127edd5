#pragma once

#include <CLI/CLI.hpp>

namespace kw::cli {

// "gallery": create, inspect, edit and export gallery files.
void RegisterGalleryCommand(CLI::App& app);

// The parts of it that live in their own files.
void RegisterGalleryInfoCommand(CLI::App* gallery);
void RegisterGalleryExportCommands(CLI::App* gallery);

}  // namespace kw::cli
