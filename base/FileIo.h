#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace kw {

// Reads a whole file; throws kw::Error when it cannot be read or is larger than maxBytes.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes);

// Writes a file so that the target name only ever holds the old or the complete new content:
// the bytes go to a temporary file beside it, are flushed, and the temporary file is renamed
// over the target. Throws kw::Error and leaves the target untouched on any failure.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace kw
