/*
 * Finds the Exif orientation a JPEG records and rearranges a decoded picture to match it.
 * JpegExifOrientation walks the marker segments before the first scan and hands each APP1 body to
 * OrientationOfExif. OrientationOfExif reads the TIFF header and first directory through TiffView,
 * whose reads are all bounds-checked. Any unreadable step falls back to 1, the picture as stored.
 * ApplyExifOrientation copies pixels into a new picture and swaps width and height for
 * orientations 5 to 8.
 */
#include "codecs/ExifOrientation.h"

#include <cstring>
#include <optional>

namespace kw {
namespace {

constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;

// The TIFF structure inside the Exif segment, read in its own byte order, every read bounded.
class TiffView {
public:
    explicit TiffView(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    // Both bytes must be the same order letter, 'II' for little-endian or 'MM' for big-endian, and
    // 42 must follow in that order. Fewer than 8 bytes cannot hold that header plus the first
    // directory's offset.
    bool ReadOrder() {
        if (bytes_.size() < 8 || bytes_[0] != bytes_[1] || (bytes_[0] != 'I' && bytes_[0] != 'M')) {
            return false;
        }
        little_ = bytes_[0] == 'I';
        return U16(2) == 42;
    }
    std::optional<uint32_t> U16(size_t at) const {
        // Gives nothing rather than reading past the end, and U32 inherits this, so callers chain
        // reads without bounds checks of their own.
        if (at + 2 > bytes_.size()) {
            return std::nullopt;
        }
        const uint8_t a = bytes_[at];
        const uint8_t b = bytes_[at + 1];
        return little_ ? uint32_t(a | b << 8) : uint32_t(a << 8 | b);
    }
    std::optional<uint32_t> U32(size_t at) const {
        const auto first = U16(at);
        const auto second = U16(at + 2);
        if (!first || !second) {
            return std::nullopt;
        }
        return little_ ? *first | *second << 16 : *first << 16 | *second;
    }

private:
    std::span<const uint8_t> bytes_;
    bool little_ = true;
};

// The orientation entry of the first image directory of an Exif segment's body.
int OrientationOfExif(std::span<const uint8_t> body) {
    static constexpr uint8_t kExifName[] = {'E', 'x', 'i', 'f', 0, 0};
    if (body.size() < sizeof kExifName || std::memcmp(body.data(), kExifName, sizeof kExifName)) {
        return 1;
    }
    TiffView tiff(body.subspan(sizeof kExifName));
    const auto directory = tiff.ReadOrder() ? tiff.U32(4) : std::nullopt;
    const auto entries = directory ? tiff.U16(*directory) : std::nullopt;
    for (uint32_t i = 0; entries && i < *entries; ++i) {
        // Each entry is 12 bytes: tag, type, count, then the value. The 2 skips the entry count at
        // the directory's start. For example, with the directory at 8, entry 1 starts at 8 + 2 +
        // 12 = 22.
        const size_t entry = size_t{*directory} + 2 + size_t{12} * i;
        const auto tag = tiff.U16(entry);
        if (!tag) {
            return 1;
        }
        if (*tag == kOrientationTag) {
            const auto value = tiff.U16(entry + 8);
            // Only a single SHORT from 1 to 8 counts, and any other form of the tag gives 1.
            const bool valid = tiff.U16(entry + 2) == kShortType && tiff.U32(entry + 4) == 1u &&
                               value && *value >= 1 && *value <= 8;
            return valid ? static_cast<int>(*value) : 1;
        }
    }
    return 1;
}

}  // namespace

int JpegExifOrientation(std::span<const uint8_t> jpeg) {
    size_t pos = 2;  // after the start-of-image marker
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        const uint8_t marker = jpeg[pos + 1];
        if (marker == 0xFF) {
            ++pos;  // a fill byte
            continue;
        }
        if (marker == kStartOfScan || marker == kEndOfImage) {
            break;
        }
        // The length counts its own two bytes but not the marker, so a segment spans 2 + length
        // bytes and its body starts at pos + 4.
        const size_t length = size_t{jpeg[pos + 2]} << 8 | jpeg[pos + 3];
        if (length < 2 || pos + 2 + length > jpeg.size()) {
            break;
        }
        if (marker == kApp1) {
            const int orientation = OrientationOfExif(jpeg.subspan(pos + 4, length - 2));
            // An APP1 segment that yields 1 may hold something other than Exif, so the search goes
            // on to later segments.
            if (orientation != 1) {
                return orientation;
            }
        }
        pos += 2 + length;
    }
    return 1;
}

Bitmap24 ApplyExifOrientation(Bitmap24 picture, int orientation) {
    if (orientation < 2 || orientation > 8) {
        return picture;
    }
    const int w = picture.Width();
    const int h = picture.Height();
    // Orientations 5 to 8 transpose the picture, so the result is h wide and w tall.
    const bool turned = orientation >= 5;
    Bitmap24 out = Bitmap24::ForOverwrite(turned ? h : w, turned ? w : h);
    // Where each pixel of the result comes from in the stored picture.
    const auto source = [&](int x, int y) -> std::pair<int, int> {
        switch (orientation) {
            case 2:
                return {w - 1 - x, y};
            case 3:
                return {w - 1 - x, h - 1 - y};
            case 4:
                return {x, h - 1 - y};
            case 5:
                return {y, x};
            case 6:
                return {y, h - 1 - x};
            case 7:
                return {w - 1 - y, h - 1 - x};
            default:
                return {w - 1 - y, x};
        }
    };
    for (int y = 0; y < out.Height(); ++y) {
        uint8_t* row = out.Row(y);
        for (int x = 0; x < out.Width(); ++x) {
            const auto [sx, sy] = source(x, y);
            std::memcpy(row + size_t{3} * x, picture.Row(sy) + size_t{3} * sx, 3);
        }
    }
    return out;
}

}  // namespace kw
