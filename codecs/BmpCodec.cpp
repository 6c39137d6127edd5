#include "codecs/BmpCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "base/Error.h"
#include "base/FileIo.h"

namespace kw {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;  // the old OS/2-style header: 16-bit sizes, 3-byte palette
constexpr uint32_t kInfoHeaderSize = 40;
constexpr size_t kMasksSize = 12;  // three 32-bit masks after a 40-byte header

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

// 5-5-5, what 16 bits per pixel means without masks.
constexpr std::array<uint32_t, 3> kRgb555 = {0x7C00, 0x03E0, 0x001F};
constexpr std::array<uint32_t, 3> kRgb888 = {0xFF0000, 0x00FF00, 0x0000FF};

// The largest file a picture of kMaxPixels can need (32 bits per pixel) plus room for headers.
constexpr uint64_t kMaxFileBytes = static_cast<uint64_t>(Bitmap24::kMaxPixels) * 4 + (1 << 20);

[[noreturn]] void Damaged(const std::string& what) {
    throw Error("Файл BMP повреждён: " + what);
}

[[noreturn]] void Unsupported(const std::string& what) {
    throw Error("Файл BMP не поддерживается: " + what);
}

uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

size_t RowStride(int64_t width, int bitsPerPixel) {
    return static_cast<size_t>((width * bitsPerPixel + 31) / 32 * 4);
}

bool IsPaletted(int bitsPerPixel) {
    return bitsPerPixel <= 8;
}

// Why a set of channel masks cannot be used, or nullptr. Each mask must be a single run of
// bits inside the pixel, and no two may share a bit.
const char* MaskProblem(const std::array<uint32_t, 3>& masks, int bitsPerPixel) {
    const uint32_t pixelBits = bitsPerPixel == 32 ? 0xFFFFFFFF : (1u << bitsPerPixel) - 1;
    for (const uint32_t mask : masks) {
        if (mask == 0) {
            return "пустая маска цвета";
        }
        if ((mask & ~pixelBits) != 0) {
            return "маска цвета шире точки";
        }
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

// ---------------------------------------------------------------------------------------------
// Reading

struct Layout {
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    BmpFormat format;
    std::array<uint32_t, 3> masks = {};  // red, green, blue; meaningful for 16 and 32 bits
    size_t pixelOffset = 0;
    size_t stride = 0;
};

// The channel masks: inside a header of 52 bytes or more, or in 12 bytes after a 40-byte one.
void ReadMasks(std::span<const uint8_t> bytes, uint32_t headerSize, size_t& pos, Layout& layout) {
    const uint8_t* m = bytes.data() + kFileHeaderSize + kInfoHeaderSize;
    if (headerSize == kInfoHeaderSize) {
        if (bytes.size() - pos < kMasksSize) {
            Damaged("маски цветов обрезаны");
        }
        m = bytes.data() + pos;
        pos += kMasksSize;
    }
    layout.masks = {Get32(m), Get32(m + 4), Get32(m + 8)};
    if (const char* problem = MaskProblem(layout.masks, layout.format.bitsPerPixel)) {
        Damaged(problem);
    }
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
    const uint32_t colors = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
    if (table.size() / entrySize < colors) {
        Damaged("палитра выходит за конец файла");
    }
    format.palette.resize(colors);
    for (uint32_t i = 0; i < colors; ++i) {
        const uint8_t* e = table.data() + i * entrySize;
        format.palette[i] =
            static_cast<uint32_t>(e[2]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[0];
    }
}

Layout ReadLayout(std::span<const uint8_t> bytes) {
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        throw Error("Файл не является рисунком BMP: нет подписи \"BM\"");
    }
    if (bytes.size() < kFileHeaderSize + 4) {
        Damaged("заголовок обрезан");
    }
    const uint32_t pixelOffset = Get32(&bytes[10]);
    const uint32_t headerSize = Get32(&bytes[14]);
    if (headerSize != kCoreHeaderSize && headerSize != kInfoHeaderSize && headerSize != 52 &&
        headerSize != 56 && headerSize != 108 && headerSize != 124) {
        Unsupported("заголовок размером " + std::to_string(headerSize) + " байт");
    }
    if (bytes.size() - kFileHeaderSize < headerSize) {
        Damaged("заголовок обрезан");
    }
    const uint8_t* h = bytes.data() + kFileHeaderSize;
    const bool core = headerSize == kCoreHeaderSize;

    Layout layout;
    int planes = 0;
    int bitsPerPixel = 0;
    uint32_t compression = kBiRgb;
    uint32_t colorsUsed = 0;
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

    if (pixelOffset > bytes.size()) {
        Damaged("точки рисунка начинаются за концом файла");
    }
    layout.pixelOffset = pixelOffset;
    layout.stride = RowStride(layout.width, bitsPerPixel);
    if ((bytes.size() - pixelOffset) / layout.stride < static_cast<uint64_t>(layout.height)) {
        Damaged("точки рисунка обрезаны");
    }
    return layout;
}

// Expands an n-bit channel to 8 bits: round(v * 255 / max).
class ChannelReader {
public:
    explicit ChannelReader(uint32_t mask)
        : mask_(mask), shift_(std::countr_zero(mask)), max_(mask >> shift_) {
        if (max_ <= 0xFFFF) {
            table_.resize(max_ + 1);
            for (uint32_t v = 0; v <= max_; ++v) {
                table_[v] = Scale(v);
            }
        }
    }

    uint8_t operator()(uint32_t pixel) const {
        const uint32_t v = (pixel & mask_) >> shift_;
        return table_.empty() ? Scale(v) : table_[v];
    }

private:
    uint8_t Scale(uint32_t v) const {
        // max_ is odd (2^n - 1), so the exact value is never halfway between two integers.
        return static_cast<uint8_t>((uint64_t{v} * 510 + max_) / (uint64_t{max_} * 2));
    }

    uint32_t mask_;
    int shift_;
    uint32_t max_;
    std::vector<uint8_t> table_;
};

// Start of the file row that holds picture row y.
const uint8_t* FileRow(std::span<const uint8_t> bytes, const Layout& layout, int y) {
    const int64_t row = layout.topDown ? y : layout.height - 1 - y;
    return bytes.data() + layout.pixelOffset + layout.stride * static_cast<size_t>(row);
}

template <int Bits>
void ReadRowsPaletted(std::span<const uint8_t> bytes, const Layout& layout, Bitmap24& out) {
    const std::vector<uint32_t>& palette = layout.format.palette;
    std::array<uint8_t, 256 * 3> bgr = {};
    for (size_t i = 0; i < palette.size(); ++i) {
        bgr[i * 3] = Blue(palette[i]);
        bgr[i * 3 + 1] = Green(palette[i]);
        bgr[i * 3 + 2] = Red(palette[i]);
    }
    constexpr unsigned kPerByte = 8 / Bits;
    constexpr unsigned kValueMask = (1u << Bits) - 1;
    const size_t colors = palette.size();
    for (int y = 0; y < out.Height(); ++y) {
        const uint8_t* src = FileRow(bytes, layout, y);
        uint8_t* dst = out.Row(y);
        for (unsigned x = 0; x < static_cast<unsigned>(out.Width()); ++x, dst += 3) {
            const unsigned shift = 8 - Bits - (x % kPerByte) * Bits;
            const unsigned index = (src[x / kPerByte] >> shift) & kValueMask;
            if (index >= colors) {
                Damaged("номер цвета " + std::to_string(index) + " вне палитры из " +
                        std::to_string(colors) + " цветов");
            }
            std::memcpy(dst, &bgr[index * 3], 3);
        }
    }
}

void ReadRowsMasked(std::span<const uint8_t> bytes, const Layout& layout, Bitmap24& out) {
    const ChannelReader red(layout.masks[0]);
    const ChannelReader green(layout.masks[1]);
    const ChannelReader blue(layout.masks[2]);
    const size_t pixelBytes = static_cast<size_t>(layout.format.bitsPerPixel / 8);
    for (int y = 0; y < out.Height(); ++y) {
        const uint8_t* src = FileRow(bytes, layout, y);
        uint8_t* dst = out.Row(y);
        for (int x = 0; x < out.Width(); ++x, src += pixelBytes, dst += 3) {
            const uint32_t pixel = pixelBytes == 2 ? Get16(src) : Get32(src);
            dst[0] = blue(pixel);
            dst[1] = green(pixel);
            dst[2] = red(pixel);
        }
    }
}

// 24 bits, and 32 bits laid out as blue, green, red, unused: bytes are copied as they are.
void ReadRowsDirect(std::span<const uint8_t> bytes, const Layout& layout, Bitmap24& out) {
    const bool packed = layout.format.bitsPerPixel == 24;
    for (int y = 0; y < out.Height(); ++y) {
        const uint8_t* src = FileRow(bytes, layout, y);
        uint8_t* dst = out.Row(y);
        if (packed) {
            std::memcpy(dst, src, out.Stride());
            continue;
        }
        for (int x = 0; x < out.Width(); ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

// Finds the palette entry for a colour: the first exact match, otherwise the nearest one by
// squared distance. Answers are remembered in a fixed-size cache, since pictures repeat their
// colours, but a photo may hold millions of them.
class PaletteMapper {
public:
    explicit PaletteMapper(const std::vector<uint32_t>& palette)
        : palette_(palette), cache_(size_t{1} << kCacheBits, 0) {
        for (size_t i = palette.size(); i-- > 0;) {
            exact_[palette[i]] = static_cast<uint8_t>(i);
        }
    }

    uint8_t IndexOf(const uint8_t* bgr) {
        const uint32_t rgb =
            static_cast<uint32_t>(bgr[2]) << 16 | static_cast<uint32_t>(bgr[1]) << 8 | bgr[0];
        // A slot holds a used flag, the index and the colour.
        uint64_t& slot = cache_[(rgb * 0x9E3779B1u) >> (32 - kCacheBits)];
        if ((slot & kUsed) != 0 && static_cast<uint32_t>(slot & 0xFFFFFF) == rgb) {
            return static_cast<uint8_t>(slot >> 24);
        }
        const auto it = exact_.find(rgb);
        const uint8_t index = it != exact_.end() ? it->second : Nearest(rgb);
        slot = kUsed | uint64_t{index} << 24 | rgb;
        return index;
    }

private:
    static constexpr int kCacheBits = 12;
    static constexpr uint64_t kUsed = uint64_t{1} << 32;

    uint8_t Nearest(uint32_t rgb) const {
        size_t best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (size_t i = 0; i < palette_.size(); ++i) {
            const int dr = Red(rgb) - Red(palette_[i]);
            const int dg = Green(rgb) - Green(palette_[i]);
            const int db = Blue(rgb) - Blue(palette_[i]);
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return static_cast<uint8_t>(best);
    }

    const std::vector<uint32_t>& palette_;
    std::unordered_map<uint32_t, uint8_t> exact_;
    std::vector<uint64_t> cache_;
};

// Packs an 8-bit channel into its mask: round(c * max / 255), shifted into place.
std::array<uint32_t, 256> ChannelTable(uint32_t mask) {
    const int shift = std::countr_zero(mask);
    const uint64_t max = mask >> shift;
    std::array<uint32_t, 256> table = {};
    for (uint32_t c = 0; c < 256; ++c) {
        table[c] = static_cast<uint32_t>((c * max * 2 + 255) / 510) << shift;
    }
    return table;
}

void WriteRowPaletted(const uint8_t* src, int width, int bits, PaletteMapper& mapper,
                      uint8_t* dst) {
    if (bits == 8) {
        for (int x = 0; x < width; ++x) {
            dst[x] = mapper.IndexOf(src + x * 3);
        }
        return;
    }
    const unsigned perByte = 8 / bits;
    for (int x = 0; x < width; ++x) {
        const unsigned slot = static_cast<unsigned>(x) % perByte;
        dst[static_cast<unsigned>(x) / perByte] |=
            static_cast<uint8_t>(mapper.IndexOf(src + x * 3) << (8 - bits - slot * bits));
    }
}

void CheckWritable(const Bitmap24& bitmap) {
    if (bitmap.Empty()) {
        throw Error("Пустой рисунок нельзя сохранить в формате BMP");
    }
    const BmpFormat& format = bitmap.Format();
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

Bitmap24 DecodeBmp(std::span<const uint8_t> bytes) {
    const Layout layout = ReadLayout(bytes);
    Bitmap24 out =
        Bitmap24::ForOverwrite(static_cast<int>(layout.width), static_cast<int>(layout.height));
    const int bits = layout.format.bitsPerPixel;
    if (bits == 1) {
        ReadRowsPaletted<1>(bytes, layout, out);
    } else if (bits == 4) {
        ReadRowsPaletted<4>(bytes, layout, out);
    } else if (bits == 8) {
        ReadRowsPaletted<8>(bytes, layout, out);
    } else if (bits == 24 || (bits == 32 && layout.masks == kRgb888)) {
        ReadRowsDirect(bytes, layout, out);
    } else {
        ReadRowsMasked(bytes, layout, out);
    }
    out.SetFormat(layout.format);
    return out;
}

std::vector<uint8_t> EncodeBmp(const Bitmap24& bitmap) {
    CheckWritable(bitmap);
    const BmpFormat& format = bitmap.Format();
    const int bits = format.bitsPerPixel;
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    const size_t stride = RowStride(width, bits);
    const size_t paletteSize = format.palette.size() * 4;
    const size_t masksSize = format.bitfields ? kMasksSize : 0;
    const size_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + masksSize + paletteSize;
    const size_t imageSize = stride * static_cast<size_t>(height);
    const size_t fileSize = pixelOffset + imageSize;
    if (fileSize > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw Error("Рисунок слишком велик для формата BMP");
    }

    std::vector<uint8_t> out(fileSize, 0);
    uint8_t* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, static_cast<uint32_t>(fileSize));
    Put32(p + 10, static_cast<uint32_t>(pixelOffset));
    uint8_t* h = p + kFileHeaderSize;
    Put32(h, kInfoHeaderSize);
    Put32(h + 4, static_cast<uint32_t>(width));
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

    uint8_t* pixels = p + pixelOffset;
    auto fileRow = [&](int y) { return pixels + stride * static_cast<size_t>(height - 1 - y); };
    if (bits == 24) {
        for (int y = 0; y < height; ++y) {
            std::memcpy(fileRow(y), bitmap.Row(y), bitmap.Stride());
        }
    } else if (IsPaletted(bits)) {
        PaletteMapper mapper(format.palette);
        for (int y = 0; y < height; ++y) {
            WriteRowPaletted(bitmap.Row(y), width, bits, mapper, fileRow(y));
        }
    } else {
        const std::array<uint32_t, 3> masks =
            format.bitfields ? std::array{format.redMask, format.greenMask, format.blueMask}
            : bits == 16     ? kRgb555
                             : kRgb888;
        const std::array<uint32_t, 256> red = ChannelTable(masks[0]);
        const std::array<uint32_t, 256> green = ChannelTable(masks[1]);
        const std::array<uint32_t, 256> blue = ChannelTable(masks[2]);
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = bitmap.Row(y);
            uint8_t* dst = fileRow(y);
            for (int x = 0; x < width; ++x, src += 3) {
                const uint32_t pixel = blue[src[0]] | green[src[1]] | red[src[2]];
                if (bits == 16) {
                    Put16(dst + x * 2, pixel);
                } else {
                    Put32(dst + x * 4, pixel);
                }
            }
        }
    }
    return out;
}

Bitmap24 ReadBmpFile(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path, kMaxFileBytes);
    try {
        return DecodeBmp(bytes);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + " (\"" + path.string() + "\")");
    }
}

void WriteBmpFile(const std::filesystem::path& path, const Bitmap24& bitmap) {
    WriteFileAtomically(path, EncodeBmp(bitmap));
}

}  // namespace kw
