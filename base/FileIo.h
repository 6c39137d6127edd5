#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "base/FileStamp.h"

namespace kw {

// Reads a whole file; throws kw::Error when it cannot be read or is larger than maxBytes.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes);

// Writes a file so that the target name only ever holds the old or the complete new content:
// the bytes go to a temporary file beside it, are flushed, and the temporary file is renamed
// over the target. A symbolic link is written through to the file it names; a new file gets
// mode 0666 less the umask, a replaced one keeps its mode. Temporary files that killed saves
// left in that folder are removed first. Throws kw::Error and leaves the target untouched on
// any failure. Returns the stamp of the file just written.
FileStamp WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace kw
