#include "base/FileIo.h"

#include <string>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/InputFile.h"

namespace kw {

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes) {
    const InputFile file(path);
    if (file.Size() > maxBytes) {
        throw Error("Файл \"" + path.string() + "\" слишком велик");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(file.Size()));
    file.ReadAt(0, bytes);
    return bytes;
}

FileStamp WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                              ExistingFile existing) {
    AtomicFile file(path, existing);
    file.WriteAt(0, bytes);
    return file.Commit();
}

}  // namespace kw
