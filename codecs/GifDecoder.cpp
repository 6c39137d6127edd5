/*
 * Decodes only the first frame of a GIF with giflib, reading from memory. DGifOpen pulls bytes
 * through ReadFromMemory from a MemoryInput cursor. SkipToFirstImage then consumes records up to
 * the first image descriptor and keeps the transparent index. The frame's rows are read in
 * RowOrder and painted onto a white picture that holds both the logical screen and the frame. Each
 * giflib failure passes through Check to ThrowGifError, and GifFile closes the handle however
 * decoding ends.
 */
#include "codecs/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Error.h"
#include "codecs/DecodedPicture.h"

namespace kw {
namespace {

struct MemoryInput {
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto& in = *static_cast<MemoryInput*>(gif->UserData);
    // Near the end of the data this hands back fewer bytes than asked, and a negative count reads
    // nothing.
    const size_t n =
        std::min(static_cast<size_t>(std::max(count, 0)), in.bytes.size() - in.position);
    std::memcpy(out, in.bytes.data() + in.position, n);
    in.position += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

[[noreturn]] void ThrowGifError(int code) {
    // With a memory source a read fails only when the bytes run out, so this code is reported as a
    // file that is cut short.
    if (code == D_GIF_ERR_READ_FAILED) {
        throw Error("Файл GIF обрывается, данные изображения неполны");
    }
    const char* text = GifErrorString(code);
    throw Error(std::string("Файл GIF повреждён (") + (text != nullptr ? text : "?") + ")");
}

void Check(const GifFile& gif, int result) {
    if (result == GIF_ERROR) {
        ThrowGifError(gif->Error);
    }
}

// Reads the records before the first image and returns its transparent colour, or -1.
int SkipToFirstImage(const GifFile& gif) {
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        Check(gif, DGifGetRecordType(gif.get(), &type));
        if (type == IMAGE_DESC_RECORD_TYPE) {
            return transparent;
        }
        if (type == TERMINATE_RECORD_TYPE) {
            throw Error("В файле GIF нет ни одного кадра");
        }
        if (type != EXTENSION_RECORD_TYPE) {
            continue;
        }
        int code = 0;
        GifByteType* block = nullptr;
        Check(gif, DGifGetExtension(gif.get(), &code, &block));
        GraphicsControlBlock control;
        // block[0] is the sub-block's length, and a graphics control block needs at least 4 bytes.
        // A later control block replaces an earlier one's transparent index.
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
            transparent = control.TransparentColor;
        }
        // The loop drains every remaining sub-block before the next record type is read, and it
        // stops once block comes back null.
        while (block != nullptr) {
            Check(gif, DGifGetExtensionNext(gif.get(), &block));
        }
    }
}

// The order in which an interlaced frame's rows arrive: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
        return order;
    }
    // For example, height 10 gives rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) {
            order.push_back(y);
        }
    }
    return order;
}

void PaintRow(const std::vector<GifPixelType>& line, const ColorMapObject& map, int transparent,
              uint8_t* out) {
    for (size_t x = 0; x < line.size(); ++x, out += 3) {
        const int index = line[x];
        // A transparent pixel keeps the white fill. With no transparent colour (-1), no index
        // matches.
        if (index == transparent) {
            continue;
        }
        // An index past the colour table's end shows black, as browsers do.
        const GifColorType colour = index < map.ColorCount ? map.Colors[index] : GifColorType{};
        out[0] = colour.Blue;
        out[1] = colour.Green;
        out[2] = colour.Red;
    }
}

}  // namespace

bool LooksLikeGif(std::span<const uint8_t> bytes) {
    return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                                 std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

Bitmap24 DecodeGif(std::span<const uint8_t> bytes, int64_t maxPixels) {
    MemoryInput input{bytes};
    int error = 0;
    const GifFile gif(DGifOpen(&input, ReadFromMemory, &error));
    if (!gif) {
        ThrowGifError(error);
    }
    const int transparent = SkipToFirstImage(gif);
    Check(gif, DGifGetImageDesc(gif.get()));
    const GifImageDesc& frame = gif->Image;
    // A local colour table wins over the global one.
    const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (map == nullptr) {
        throw Error("Файл GIF повреждён: у кадра нет таблицы цветов");
    }
    // The frame's own size is checked first so an empty frame fails, then the picture's. For
    // example, a 100 x 50 screen with a 40 x 40 frame at left 80 gives a 120 x 50 picture.
    CheckDecodedSize("GIF", frame.Width, frame.Height, maxPixels);
    const int64_t width = std::max<int64_t>(gif->SWidth, int64_t{frame.Left} + frame.Width);
    const int64_t height = std::max<int64_t>(gif->SHeight, int64_t{frame.Top} + frame.Height);
    CheckDecodedSize("GIF", width, height, maxPixels);
    Bitmap24 picture = Bitmap24::ForOverwrite(static_cast<int>(width), static_cast<int>(height));
    picture.Fill(255, 255, 255);
    std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
    for (const int y : RowOrder(frame.Height, frame.Interlace)) {
        Check(gif, DGifGetLine(gif.get(), line.data(), frame.Width));
        // Each line read is placed at its real row y within the frame, shifted by the frame's top
        // and left.
        PaintRow(line, *map, transparent, picture.Row(frame.Top + y) + size_t{3} * frame.Left);
    }
    return picture;
}

}  // namespace kw
