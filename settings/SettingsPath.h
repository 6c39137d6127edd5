#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

// Reads one environment variable; nothing when it is unset.
using EnvironmentReader = std::function<std::optional<std::string>(const char*)>;
EnvironmentReader ProcessEnvironment();

// An XDG base folder: the variable's value when it is an absolute path, else $HOME/fallback.
std::filesystem::path XdgHome(const EnvironmentReader& env, const char* variable,
                              const char* fallback);

// The folder of the running executable (from /proc/self/exe); empty when it cannot be told.
std::filesystem::path ExecutableDir();

// Where Kardwerk.ini lives: the file named by KARDWERK_SETTINGS when that is set; else the
// executable's folder when the file is already there or the folder is writable (a portable
// copy); else $XDG_CONFIG_HOME/Kardwerk/ ($HOME/.config when the variable is unset or not an
// absolute path).
std::filesystem::path ChooseSettingsPath(const std::filesystem::path& exeDir,
                                         const EnvironmentReader& env);

// Shown (caption "Ошибка") when the file cannot be created at start; the program then ends.
inline constexpr std::string_view kSettingsCreateFailed =
    "Невозможно создать файл настроек!\rЗавершение работы приложения.";

// The settings file's path, decided once at program start and shared by every reader and
// writer. Before InitSettingsPath it is empty.
void InitSettingsPath(std::filesystem::path path);
const std::filesystem::path& SettingsPath();

}  // namespace kw
