#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "base/AtomicFile.h"
#include "base/FileStamp.h"
#include "gallery/Gallery.h"

namespace kw {

// The gallery file: the tag "PXK01", then one zlib stream (level 9) holding the parameters,
// the description and the 99 places, each used place followed by its picture as a bitmap
// record.

// A real gallery is a few megabytes; these caps keep a hostile file from making us inflate or
// allocate more than a generous real one needs.
inline constexpr uint64_t kMaxGalleryFileBytes = 32u << 20;
inline constexpr size_t kMaxGalleryBodyBytes = 16u << 20;
inline constexpr int32_t kMaxPictureRecordBytes = 1 << 20;

// The whole file as bytes.
std::vector<uint8_t> EncodeGallery(const Gallery& gallery);
// The same bytes handed on in pieces as they are compressed.
using GalleryBytesSink = std::function<void(std::span<const uint8_t> bytes)>;
void EncodeGallery(const Gallery& gallery, const GalleryBytesSink& sink);
// Reads a whole file's bytes into a new gallery. Throws kw::Error with a clear message for a
// wrong tag, damaged compressed data, a stream that ends inside a record, a bad picture or
// anything after the last record.
Gallery DecodeGallery(std::span<const uint8_t> fileBytes);

Gallery ReadGalleryFile(const std::filesystem::path& fileName);
// Whether the file begins with the gallery tag, whatever its name says; false when it cannot
// be read.
bool HasGalleryTag(const std::filesystem::path& fileName);
FileStamp WriteGalleryFile(const std::filesystem::path& fileName, const Gallery& gallery,
                           ExistingFile existing = ExistingFile::Replace);

}  // namespace kw
