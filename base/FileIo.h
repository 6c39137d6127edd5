#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "base/AtomicFile.h"
#include "base/FileStamp.h"

namespace kw {

class InputFile;

// Throws kw::Error naming the file when it is larger than maxBytes.
void CheckFileSize(const InputFile& file, uint64_t maxBytes);
// Reads a whole file; throws kw::Error when it cannot be read or is larger than maxBytes.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes);

// Writes a whole file through AtomicFile: the target name only ever holds the old or the
// complete new content, links are written through, a write-protected file is refused, and a
// device or FIFO is written in place. Throws kw::Error and leaves the target untouched on any
// failure. Returns the stamp of the file just written. With ExistingFile::Keep a file of that
// name, there before or made meanwhile, is never replaced: kw::FileExistsError.
FileStamp WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                              ExistingFile existing = ExistingFile::Replace);

}  // namespace kw
