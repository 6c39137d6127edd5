/*
 * Reads and writes whole files through InputFile and AtomicFile, and refuses to read a file over
 * the caller's size limit before any memory is taken for it.
 */
#include "base/FileIo.h"

#include <string>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/InputFile.h"

namespace kw {
namespace {

// A limit as a person would say it: "64 МБ", "16 КБ", "1000 байт".
std::string SizeText(uint64_t bytes) {
    constexpr uint64_t kKib = 1024;
    constexpr uint64_t kMib = kKib * kKib;
    // Takes the largest unit that divides exactly: 16 << 20 gives "16 МБ", 2048 gives "2 КБ", 1536
    // gives "1536 байт".
    if (bytes >= kMib && bytes % kMib == 0) {
        return std::to_string(bytes / kMib) + " МБ";
    }
    if (bytes >= kKib && bytes % kKib == 0) {
        return std::to_string(bytes / kKib) + " КБ";
    }
    return std::to_string(bytes) + " байт";
}

}  // namespace

void CheckFileSize(const InputFile& file, uint64_t maxBytes) {
    if (file.Size() > maxBytes) {
        throw Error("Файл \"" + file.Path().string() + "\" слишком велик: больше предела в " +
                    SizeText(maxBytes));
    }
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes) {
    const InputFile file(path);
    CheckFileSize(file, maxBytes);
    // The size was taken when the file was opened; bytes added since then are not read, and a file
    // that shrank makes ReadAt throw.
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
