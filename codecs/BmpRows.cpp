/*
 * Handles the BMP layout in both directions. ReadBmpLayout checks the file and info headers and
 * yields a BmpLayout, whose format BmpRowDecoder turns into 24-bit blue-green-red rows.
 * BmpHeaderBytes checks a BmpFormat and writes the matching header, whose rows BmpRowEncoder then
 * produces. A format read from a file, with its palette or masks, can be handed back to the
 * writer, so a picture keeps its depth on a round trip.
 */
#include "codecs/BmpRows.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "base/Error.h"

namespace kw {
namespace {

// The file header holds the signature and the pixel offset at byte 10; the info header starts at
// byte 14.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;  // the old OS/2-style header: 16-bit sizes, 3-byte palette
// The 40-byte header; the longer headers accepted below begin with the same fields.
constexpr uint32_t kInfoHeaderSize = 40;
constexpr size_t kMasksSize = 12;  // three 32-bit masks after a 40-byte header

// Values of the header's compression field; only 0 and 3 are decoded.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

// 5-5-5, what 16 bits per pixel means without masks.
constexpr std::array<uint32_t, 3> kRgb555 = {0x7C00, 0x03E0, 0x001F};
// 8-8-8, what 32 bits per pixel means without masks; a layout with exactly these masks decodes as
// Direct32.
constexpr std::array<uint32_t, 3> kRgb888 = {0xFF0000, 0x00FF00, 0x0000FF};

// Damaged marks files that break the format; Unsupported marks valid features that are not read,
// such as RLE.
[[noreturn]] void Damaged(const std::string& what) {
    throw Error("Файл BMP повреждён: " + what);
}

[[noreturn]] void Unsupported(const std::string& what) {
    throw Error("Файл BMP не поддерживается: " + what);
}

// Little-endian reads, the byte order of every BMP field.
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Put32 writes the low half first, so both helpers store little-endian.
void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// After the depth check this means 1, 4 or 8 bits, all of which carry a palette.
bool IsPaletted(int bitsPerPixel) {
    return bitsPerPixel <= 8;
}

// Why a set of channel masks cannot be used, or nullptr. Each mask must be a single run of
// bits inside the pixel, and no two may share a bit.
const char* MaskProblem(const std::array<uint32_t, 3>& masks, int bitsPerPixel) {
    // 32 is handled apart because shifting 1u by 32 is undefined; at 16 bits this gives 0xFFFF.
    const uint32_t pixelBits = bitsPerPixel == 32 ? 0xFFFFFFFF : (1u << bitsPerPixel) - 1;
    for (const uint32_t mask : masks) {
        if (mask == 0) {
            return "пустая маска цвета";
        }
        if ((mask & ~pixelBits) != 0) {
            return "маска цвета шире точки";
        }
        // Shifting out the trailing zeros must leave only ones. 0x03E0 gives 0x1F, and 0x1F & 0x20
        // is 0. 0x0500 gives 5, and 5 & 6 is 4, a gap.
        const uint32_t run = mask >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0) {
            return "маска цвета с разрывом";
        }
    }
    if ((masks[0] & masks[1]) != 0 || (masks[0] & masks[2]) != 0 || (masks[1] & masks[2]) != 0) {
        return "маски цветов перекрываются";
    }
    return nullptr;
}

uint8_t Red(uint32_t rgb) {
    return static_cast<uint8_t>(rgb >> 16);
}
uint8_t Green(uint32_t rgb) {
    return static_cast<uint8_t>(rgb >> 8);
}
uint8_t Blue(uint32_t rgb) {
    return static_cast<uint8_t>(rgb);
}

// The channel masks: inside a header of 52 bytes or more, or in 12 bytes after a 40-byte one.
void ReadMasks(std::span<const uint8_t> bytes, uint32_t headerSize, size_t& pos,
               BmpLayout& layout) {
    // Headers of 52 bytes or more hold the masks right after their first 40 bytes, which the
    // header size check has already placed inside bytes.
    const uint8_t* m = bytes.data() + kFileHeaderSize + kInfoHeaderSize;
    if (headerSize == kInfoHeaderSize) {
        if (bytes.size() - pos < kMasksSize) {
            Damaged("маски цветов обрезаны");
        }
        m = bytes.data() + pos;
        // pos moves past the masks, so the palette and the pixel offset check start after them.
        pos += kMasksSize;
    }
    layout.masks = {Get32(m), Get32(m + 4), Get32(m + 8)};
    if (const char* problem = MaskProblem(layout.masks, layout.format.bitsPerPixel)) {
        Damaged(problem);
    }
    // Copied into the format so that writing the picture back reproduces the same masks.
    layout.format.bitfields = true;
    layout.format.redMask = layout.masks[0];
    layout.format.greenMask = layout.masks[1];
    layout.format.blueMask = layout.masks[2];
}

// Entries are blue, green, red and (except in the 12-byte header's files) one unused byte.
void ReadPalette(std::span<const uint8_t> table, size_t entrySize, uint32_t colorsUsed,
                 BmpFormat& format) {
    // A count above what the pixels can address is harmless: the extra entries are unused.
    const uint32_t maxColors = 1u << format.bitsPerPixel;
    // colorsUsed 0 means the full 1 << bits, and a larger count is cut to that: at 8 bits, 0 and
    // 300 both give 256, and 16 gives 16.
    const uint32_t colors = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
    // Division keeps the check free of overflow; a table cut short by the end of the bytes is
    // damage.
    if (table.size() / entrySize < colors) {
        Damaged("палитра выходит за конец файла");
    }
    format.palette.resize(colors);
    for (uint32_t i = 0; i < colors; ++i) {
        const uint8_t* e = table.data() + i * entrySize;
        // Each entry becomes 0xRRGGBB, the packing that Red, Green and Blue read back.
        format.palette[i] =
            static_cast<uint32_t>(e[2]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[0];
    }
}

}  // namespace

size_t BmpRowStride(int64_t width, int bitsPerPixel) {
    // Rows are padded to whole 32-bit words. 5 pixels at 24 bits are 120 bits: (120 + 31) / 32 = 4
    // words, or 16 bytes. At 1 bit the same row takes 4 bytes.
    return static_cast<size_t>((width * bitsPerPixel + 31) / 32 * 4);
}

// bytes may hold only the start of the file, while fileSize is the whole file's size. The header,
// masks and palette must lie within bytes; the pixel rows need only lie within fileSize.
BmpLayout ReadBmpLayout(std::span<const uint8_t> bytes, uint64_t fileSize) {
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        throw Error("Файл не является рисунком BMP: нет подписи \"BM\"");
    }
    // 18 bytes reach the header size field at offset 14.
    if (bytes.size() < kFileHeaderSize + 4) {
        Damaged("заголовок обрезан");
    }
    const uint32_t pixelOffset = Get32(&bytes[10]);
    const uint32_t headerSize = Get32(&bytes[14]);
    // Only these header sizes are accepted; 12 is the core header, and the others share the
    // 40-byte layout.
    if (headerSize != kCoreHeaderSize && headerSize != kInfoHeaderSize && headerSize != 52 &&
        headerSize != 56 && headerSize != 108 && headerSize != 124) {
        Unsupported("заголовок размером " + std::to_string(headerSize) + " байт");
    }
    if (bytes.size() - kFileHeaderSize < headerSize) {
        Damaged("заголовок обрезан");
    }
    const uint8_t* h = bytes.data() + kFileHeaderSize;
    const bool core = headerSize == kCoreHeaderSize;

    BmpLayout layout;
    int planes = 0;
    int bitsPerPixel = 0;
    uint32_t compression = kBiRgb;
    uint32_t colorsUsed = 0;
    // Core headers store unsigned 16-bit sizes and the others signed 32-bit ones; there, a
    // negative height marks a top-down file.
    if (core) {
        layout.width = Get16(h + 4);
        layout.height = Get16(h + 6);
        planes = Get16(h + 8);
        bitsPerPixel = Get16(h + 10);
    } else {
        layout.width = static_cast<int32_t>(Get32(h + 4));
        layout.height = static_cast<int32_t>(Get32(h + 8));
        planes = Get16(h + 12);
        bitsPerPixel = Get16(h + 14);
        compression = Get32(h + 16);
        colorsUsed = Get32(h + 32);
    }
    if (planes != 1) {
        Damaged("число плоскостей " + std::to_string(planes) + " вместо 1");
    }
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
        bitsPerPixel != 24 && bitsPerPixel != 32) {
        Unsupported(std::to_string(bitsPerPixel) + " бит на точку");
    }
    if (compression == kBiRle8 || compression == kBiRle4) {
        Unsupported("сжатие RLE");
    }
    if (compression != kBiRgb && compression != kBiBitfields) {
        Unsupported("сжатие с кодом " + std::to_string(compression));
    }
    const bool bitfields = compression == kBiBitfields;
    // Masks are accepted only with 16 or 32 bits per pixel.
    if (bitfields && bitsPerPixel != 16 && bitsPerPixel != 32) {
        Damaged("маски цветов при " + std::to_string(bitsPerPixel) + " битах на точку");
    }
    if (layout.width <= 0) {
        Damaged("ширина " + std::to_string(layout.width));
    }
    if (layout.height == 0) {
        Damaged("высота 0");
    }
    layout.topDown = layout.height < 0;
    layout.height = std::abs(layout.height);
    CheckPictureSize(layout.width, layout.height);

    // pos walks past the header, and later past any separate masks, to where the palette begins.
    size_t pos = kFileHeaderSize + headerSize;
    layout.format.bitsPerPixel = bitsPerPixel;
    if (bitfields) {
        ReadMasks(bytes, headerSize, pos, layout);
    } else if (bitsPerPixel == 16) {
        layout.masks = kRgb555;
    } else if (bitsPerPixel == 32) {
        layout.masks = kRgb888;
    }
    if (pixelOffset < pos) {
        Damaged("точки рисунка начинаются внутри заголовка");
    }
    if (IsPaletted(bitsPerPixel)) {
        ReadPalette(bytes.subspan(pos), core ? 3 : 4, colorsUsed, layout.format);
    }

    // Checked before the subtraction below, so that it cannot wrap.
    if (pixelOffset > fileSize) {
        Damaged("точки рисунка начинаются за концом файла");
    }
    layout.pixelOffset = pixelOffset;
    layout.stride = BmpRowStride(layout.width, bitsPerPixel);
    // Division instead of stride * height avoids overflow: with a 16-byte stride and 100 bytes
    // after the offset, only 6 rows fit, so a height of 7 is damage.
    if ((fileSize - pixelOffset) / layout.stride < static_cast<uint64_t>(layout.height)) {
        Damaged("точки рисунка обрезаны");
    }
    return layout;
}

// ---------------------------------------------------------------------------------------------
// Decoding rows

BmpRowDecoder::Channel::Channel(uint32_t mask)
    : mask_(mask), shift_(std::countr_zero(mask)), max_(mask >> shift_) {
    // Channels up to 16 bits get a table of max + 1 entries; wider ones are scaled per pixel
    // instead of filling a table of up to 2^32 entries.
    if (max_ <= 0xFFFF) {
        table_.resize(max_ + 1);
        for (uint32_t v = 0; v <= max_; ++v) {
            table_[v] = Scale(v);
        }
    }
}

// Expands an n-bit channel to 8 bits: round(v * 255 / max).
uint8_t BmpRowDecoder::Channel::operator()(uint32_t pixel) const {
    const uint32_t v = (pixel & mask_) >> shift_;
    return table_.empty() ? Scale(v) : table_[v];
}

// (v * 510 + max) / (2 * max) is round(v * 255 / max): for a 5-bit channel (max 31), 16 gives 8191
// / 62 = 132 and 31 gives 255.
uint8_t BmpRowDecoder::Channel::Scale(uint32_t v) const {
    // max_ is odd (2^n - 1), so the exact value is never halfway between two integers.
    return static_cast<uint8_t>((uint64_t{v} * 510 + max_) / (uint64_t{max_} * 2));
}

namespace {

// Masks for the decoder's channels: the file's for 16 and 32 bits, any valid ones otherwise.
uint32_t MaskOrAny(const BmpLayout& layout, int channel) {
    const int bits = layout.format.bitsPerPixel;
    // Paletted and 24-bit rows never use the channels, but each Channel still needs a nonzero
    // mask; 0xFF builds a 256-entry table.
    return bits == 16 || bits == 32 ? layout.masks[static_cast<size_t>(channel)] : 0xFF;
}

}  // namespace

// The channels are built from masks 2, 1, 0, so channels_[0] yields blue, in the blue-green-red
// order of the output.
BmpRowDecoder::BmpRowDecoder(const BmpLayout& layout)
    : width_(static_cast<int>(layout.width)),
      bits_(layout.format.bitsPerPixel),
      channels_{Channel(MaskOrAny(layout, 2)), Channel(MaskOrAny(layout, 1)),
                Channel(MaskOrAny(layout, 0))} {
    if (bits_ == 24) {
        kind_ = Kind::Verbatim;
    } else if (IsPaletted(bits_)) {
        kind_ = Kind::Paletted;
        const std::vector<uint32_t>& palette = layout.format.palette;
        colors_ = palette.size();
        // The 0xRRGGBB entries are unpacked once into blue-green-red triples, so each pixel
        // becomes a 3-byte copy.
        for (size_t i = 0; i < colors_; ++i) {
            bgr_[i * 3] = Blue(palette[i]);
            bgr_[i * 3 + 1] = Green(palette[i]);
            bgr_[i * 3 + 2] = Red(palette[i]);
        }
    } else if (bits_ == 32 && layout.masks == kRgb888) {
        kind_ = Kind::Direct32;  // blue, green, red, unused: bytes are copied as they are
    } else {
        kind_ = Kind::Masked;
    }
}

void BmpRowDecoder::DecodePaletted(const uint8_t* src, uint8_t* dst) const {
    const auto bits = static_cast<unsigned>(bits_);
    const unsigned perByte = 8 / bits;
    const unsigned valueMask = (1u << bits) - 1;
    for (unsigned x = 0; x < static_cast<unsigned>(width_); ++x, dst += 3) {
        // The leftmost pixel sits in the high bits: at 4 bits, x = 0 uses shift 4 and x = 1 uses
        // shift 0; at 1 bit, x = 0 uses shift 7.
        const unsigned shift = 8 - bits - (x % perByte) * bits;
        const unsigned index = (src[x / perByte] >> shift) & valueMask;
        // A palette shorter than 1 << bits leaves indices without a colour, and a pixel using one
        // makes the file damaged.
        if (index >= colors_) {
            Damaged("номер цвета " + std::to_string(index) + " вне палитры из " +
                    std::to_string(colors_) + " цветов");
        }
        std::memcpy(dst, &bgr_[index * 3], 3);
    }
}

void BmpRowDecoder::Decode(const uint8_t* src, uint8_t* dst) const {
    switch (kind_) {
        case Kind::Verbatim:
            std::memcpy(dst, src, static_cast<size_t>(width_) * 3);
            return;
        case Kind::Paletted:
            DecodePaletted(src, dst);
            return;
        case Kind::Direct32:
            // The fourth byte of each pixel is dropped.
            for (int x = 0; x < width_; ++x, src += 4, dst += 3) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
            }
            return;
        case Kind::Masked: {
            // This covers 16-bit files and 32-bit files with other masks; pixels are read
            // little-endian.
            const size_t pixelBytes = static_cast<size_t>(bits_ / 8);
            for (int x = 0; x < width_; ++x, src += pixelBytes, dst += 3) {
                const uint32_t pixel = pixelBytes == 2 ? Get16(src) : Get32(src);
                dst[0] = channels_[0](pixel);
                dst[1] = channels_[1](pixel);
                dst[2] = channels_[2](pixel);
            }
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// Packs an 8-bit channel into its mask: round(c * max / 255), shifted into place.
std::array<uint32_t, 256> ChannelTable(uint32_t mask) {
    const int shift = std::countr_zero(mask);
    const uint64_t max = mask >> shift;
    std::array<uint32_t, 256> table = {};
    for (uint32_t c = 0; c < 256; ++c) {
        // (c * max * 2 + 255) / 510 rounds c * max / 255: with max 31, c = 255 gives 16065 / 510 =
        // 31, and c = 128 gives 8191 / 510 = 16.
        table[c] = static_cast<uint32_t>((c * max * 2 + 255) / 510) << shift;
    }
    return table;
}

// An empty size is refused. A palette must be non-empty, fit the depth and come without masks;
// masks need 16 or 32 bits and must pass MaskProblem.
void CheckWritable(int width, int height, const BmpFormat& format) {
    if (width == 0 || height == 0) {
        throw Error("Пустой рисунок нельзя сохранить в формате BMP");
    }
    const int bits = format.bitsPerPixel;
    bool valid = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (valid && IsPaletted(bits)) {
        valid =
            !format.palette.empty() && format.palette.size() <= (1u << bits) && !format.bitfields;
    } else if (valid && format.bitfields) {
        valid = bits != 24 &&
                MaskProblem({format.redMask, format.greenMask, format.blueMask}, bits) == nullptr;
    }
    if (!valid) {
        throw Error("Рисунок нельзя сохранить в формате BMP: неверный формат точек (" +
                    std::to_string(bits) + " бит на точку)");
    }
}

}  // namespace

std::vector<uint8_t> BmpHeaderBytes(int width, int height, const BmpFormat& format) {
    CheckWritable(width, height, format);
    const int bits = format.bitsPerPixel;
    const size_t stride = BmpRowStride(width, bits);
    const size_t paletteSize = format.palette.size() * 4;
    const size_t masksSize = format.bitfields ? kMasksSize : 0;
    // Example: 8 bits with 256 colours puts the pixels at 14 + 40 + 1024 = 1078.
    const size_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + masksSize + paletteSize;
    const size_t imageSize = stride * static_cast<size_t>(height);
    const size_t fileSize = pixelOffset + imageSize;
    // Files larger than the largest signed 32-bit value are refused.
    if (fileSize > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw Error("Рисунок слишком велик для формата BMP");
    }

    std::vector<uint8_t> out(pixelOffset, 0);
    uint8_t* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, static_cast<uint32_t>(fileSize));
    Put32(p + 10, static_cast<uint32_t>(pixelOffset));
    uint8_t* h = p + kFileHeaderSize;
    Put32(h, kInfoHeaderSize);
    Put32(h + 4, static_cast<uint32_t>(width));
    // A positive height, so the rows that follow are bottom-up, as EncodeBmp and BmpFileWriter
    // place them.
    Put32(h + 8, static_cast<uint32_t>(height));
    Put16(h + 12, 1);
    Put16(h + 14, static_cast<uint32_t>(bits));
    Put32(h + 16, format.bitfields ? kBiBitfields : kBiRgb);
    Put32(h + 20, static_cast<uint32_t>(imageSize));
    // Resolution and important colours stay 0; the colour count is always given explicitly.
    Put32(h + 32, static_cast<uint32_t>(format.palette.size()));
    uint8_t* tables = h + kInfoHeaderSize;
    if (format.bitfields) {
        Put32(tables, format.redMask);
        Put32(tables + 4, format.greenMask);
        Put32(tables + 8, format.blueMask);
        tables += kMasksSize;
    }
    for (const uint32_t rgb : format.palette) {
        tables[0] = Blue(rgb);
        tables[1] = Green(rgb);
        tables[2] = Red(rgb);
        tables += 4;
    }
    return out;
}

BmpRowEncoder::BmpRowEncoder(const BmpFormat& format, int width)
    : width_(width),
      bits_(format.bitsPerPixel),
      stride_(BmpRowStride(width, format.bitsPerPixel)),
      palette_(format.palette) {
    if (IsPaletted(bits_)) {
        // Filled from the last entry to the first, so that for a colour listed twice the lowest
        // index wins.
        for (size_t i = palette_.size(); i-- > 0;) {
            exact_[palette_[i]] = static_cast<uint8_t>(i);
        }
        cache_.assign(size_t{1} << kCacheBits, 0);
        return;
    }
    // The format's own masks if it has any, else 5-5-5 for 16 bits and 8-8-8 otherwise; 24 bits
    // copies bytes and needs no tables.
    const std::array<uint32_t, 3> masks =
        format.bitfields ? std::array{format.redMask, format.greenMask, format.blueMask}
        : bits_ == 16    ? kRgb555
                         : kRgb888;
    if (bits_ != 24) {
        channels_ = {ChannelTable(masks[2]), ChannelTable(masks[1]), ChannelTable(masks[0])};
    }
}

// The first exact match, otherwise the nearest entry by squared distance. Answers are
// remembered in a fixed-size cache, since pictures repeat their colours, but a photo may hold
// millions of them.
uint8_t BmpRowEncoder::IndexOf(const uint8_t* bgr) {
    constexpr uint64_t kUsed = uint64_t{1} << 32;
    const uint32_t rgb =
        static_cast<uint32_t>(bgr[2]) << 16 | static_cast<uint32_t>(bgr[1]) << 8 | bgr[0];
    // A slot holds a used flag, the index and the colour.
    uint64_t& slot = cache_[(rgb * 0x9E3779B1u) >> (32 - kCacheBits)];
    if ((slot & kUsed) != 0 && static_cast<uint32_t>(slot & 0xFFFFFF) == rgb) {
        return static_cast<uint8_t>(slot >> 24);
    }
    const auto it = exact_.find(rgb);
    const uint8_t index = it != exact_.end() ? it->second : Nearest(rgb);
    // Bit 32 is the used flag, bits 24 to 31 the index and bits 0 to 23 the colour. The flag keeps
    // a zeroed slot from matching black, colour 0.
    slot = kUsed | uint64_t{index} << 24 | rgb;
    return index;
}

uint8_t BmpRowEncoder::Nearest(uint32_t rgb) const {
    size_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < palette_.size(); ++i) {
        const int dr = Red(rgb) - Red(palette_[i]);
        const int dg = Green(rgb) - Green(palette_[i]);
        const int db = Blue(rgb) - Blue(palette_[i]);
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie; the largest distance, 3 * 255 *
        // 255 = 195075, fits an int.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

void BmpRowEncoder::Encode(const uint8_t* src, uint8_t* dst) {
    // The bytes the pixels occupy, rounded up: 3 pixels at 4 bits use 2 bytes. The rest, up to the
    // stride, is zeroed padding.
    const size_t used = (static_cast<size_t>(width_) * static_cast<size_t>(bits_) + 7) / 8;
    std::memset(dst + used, 0, stride_ - used);
    if (bits_ == 24) {
        std::memcpy(dst, src, used);
    } else if (bits_ == 8) {
        for (int x = 0; x < width_; ++x) {
            dst[x] = IndexOf(src + x * 3);
        }
    } else if (IsPaletted(bits_)) {
        // Sub-byte depths OR their indices into place, so the bytes are cleared first; at 4 bits,
        // x = 2 goes to the high nibble of byte 1.
        std::memset(dst, 0, used);
        const auto bits = static_cast<unsigned>(bits_);
        const unsigned perByte = 8 / bits;
        for (unsigned x = 0; x < static_cast<unsigned>(width_); ++x) {
            dst[x / perByte] |=
                static_cast<uint8_t>(IndexOf(src + x * 3) << (8 - bits - (x % perByte) * bits));
        }
    } else {
        for (int x = 0; x < width_; ++x, src += 3) {
            // Each table already shifts its channel into its mask, so ORing the three gives the
            // pixel, stored little-endian in 2 or 4 bytes.
            const uint32_t pixel =
                channels_[0][src[0]] | channels_[1][src[1]] | channels_[2][src[2]];
            if (bits_ == 16) {
                Put16(dst + x * 2, pixel);
            } else {
                Put32(dst + x * 4, pixel);
            }
        }
    }
}

}  // namespace kw
