/*
 * Decides where the settings file lives and keeps that choice for the rest of the process.
 * ChooseSettingsPath takes the executable's folder, usually from ExecutableDir, and an environment
 * reader, usually ProcessEnvironment. It falls back to an XDG folder through XdgHome.
 * InitSettingsPath stores the chosen path in a function-local static, and SettingsPath hands out a
 * reference to it. Any read before InitSettingsPath sees an empty path.
 */
#include "settings/SettingsPath.h"

#include <unistd.h>

#include <cstdlib>

namespace kw {
namespace {

constexpr const char* kFileName = "Kardwerk.ini";

std::filesystem::path& StoredPath() {
    // Built on first call, so it exists before any caller in another file reads it.
    static std::filesystem::path path;
    return path;
}

}  // namespace

std::filesystem::path XdgHome(const EnvironmentReader& env, const char* variable,
                              const char* fallback) {
    // A relative value is ignored: XDG_CONFIG_HOME=cfg gives $HOME/.config.
    if (const auto value = env(variable); value && std::filesystem::path(*value).is_absolute()) {
        return *value;
    }
    // With HOME unset this yields the relative path ".config".
    return std::filesystem::path(env("HOME").value_or("")) / fallback;
}

EnvironmentReader ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Any failure reading the link gives an empty path, which skips the portable choice.
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path ChooseSettingsPath(const std::filesystem::path& exeDir,
                                         const EnvironmentReader& env) {
    // An empty value counts as unset.
    if (const auto forced = env("KARDWERK_SETTINGS"); forced && !forced->empty()) {
        return *forced;
    }
    if (!exeDir.empty()) {
        std::error_code ec;
        const auto portable = exeDir / kFileName;
        // An existing file wins even in a read-only folder. A writable folder is chosen before the
        // file exists.
        if (std::filesystem::exists(portable, ec) || ::access(exeDir.c_str(), W_OK) == 0) {
            return portable;
        }
    }
    return XdgHome(env, "XDG_CONFIG_HOME", ".config") / "Kardwerk" / kFileName;
}

void InitSettingsPath(std::filesystem::path path) {
    StoredPath() = std::move(path);
}

const std::filesystem::path& SettingsPath() {
    return StoredPath();
}

}  // namespace kw
