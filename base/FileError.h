#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include "base/Error.h"
#include "base/SystemErrorText.h"

namespace kw {

// The error of a failed system call on a file: what failed, the file as the user named it, and
// the system's reason.
inline Error FileError(const char* what, const std::filesystem::path& path, int err) {
    return Error(std::string(what) + " \"" + path.string() + "\": " + SystemErrorText(err));
}

// The folder a file name lies in, "." for a bare name.
inline std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace kw
