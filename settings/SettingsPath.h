#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kw {

// Reads one environment variable; nothing when it is unset.
using EnvironmentReader = std::function<std::optional<std::string>(const char*)>;
EnvironmentReader ProcessEnvironment();

// The folder of the running executable (from /proc/self/exe); empty when it cannot be told.
std::filesystem::path ExecutableDir();

// Where Kardwerk.ini lives: the file named by KARDWERK_SETTINGS when that is set; else the
// executable's folder when the file is already there or the folder is writable (a portable
// copy); else $XDG_CONFIG_HOME/Kardwerk/ ($HOME/.config when the variable is unset or not an
// absolute path).
std::filesystem::path ChooseSettingsPath(const std::filesystem::path& exeDir,
                                         const EnvironmentReader& env);

// The settings file's path, decided once at program start and shared by every reader and
// writer. Before InitSettingsPath it is empty.
void InitSettingsPath(std::filesystem::path path);
const std::filesystem::path& SettingsPath();

}  // namespace kw
