/*
 * Builds test picture files with libpng, libwebp, giflib and libtiff from an RgbaPicture whose
 * pixels run row by row from the top. The PNG palette and GIF writers both use IndexOf to collect
 * colours in order of first appearance, and both refuse more than 256. Sample and PutSample turn
 * 8-bit values into samples of the PNG depth and pack them into zeroed rows. Each writer opens,
 * fills and closes its file in one call, and a failure throws std::runtime_error through Require.
 */
#include "tests/PictureFormatWriters.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>

namespace kw::test {
namespace {

// Returns the position of c, appending it when absent, so indices follow the order in which
// colours first appear; the search is linear in the table's size.
size_t IndexOf(std::vector<Rgba>& colours, const Rgba& c) {
    auto it = std::find(colours.begin(), colours.end(), c);
    if (it == colours.end()) {
        colours.push_back(c);
        return colours.size() - 1;
    }
    return static_cast<size_t>(it - colours.begin());
}

void Require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// One sample of a pixel in the layout, at the depth.
uint16_t Sample(uint8_t value, int depth) {
    // 16 bits multiply by 257, so 255 becomes 65535. Smaller depths divide by the step between
    // levels, 255 / (2^depth - 1), and truncate. At depth 4 the step is 17, so 119 and 120 both
    // become 7; at depth 8 the step is 1 and the value is unchanged.
    return depth == 16 ? uint16_t(value * 257) : uint16_t(value / (255 / ((1 << depth) - 1)));
}

// Packs samples of `depth` bits into a PNG row, most significant first.
void PutSample(std::vector<uint8_t>& row, size_t index, uint16_t value, int depth) {
    if (depth == 16) {
        row[2 * index] = uint8_t(value >> 8);
        row[2 * index + 1] = uint8_t(value);
    } else {
        // Smaller samples are ORed in, so the row must start zeroed. At depth 2, index 5 starts at
        // bit 10, lands in byte 1 and is shifted left by 8 - 2 - 2 = 4.
        const size_t bit = index * depth;
        row[bit / 8] |= uint8_t(value << (8 - depth - bit % 8));
    }
}

}  // namespace

void WritePng(const std::filesystem::path& path, const RgbaPicture& picture, PngLayout layout,
              int depth, bool interlaced) {
    const std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    Require(file != nullptr, "png file");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by a longjmp back to here; its structures are freed before the throw,
    // and the unique_ptr closes the FILE as the exception leaves.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed");
    }
    png_init_io(png, file.get());
    // Both tables are indexed by the PngLayout value, so their order must match the enum. A
    // palette pixel counts as one sample, its index.
    static constexpr int kType[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                                    PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB,
                                    PNG_COLOR_TYPE_RGB_ALPHA};
    static constexpr int kSamples[] = {1, 2, 1, 3, 4};
    const int samples = kSamples[int(layout)];
    png_set_IHDR(png, info, picture.width, picture.height, depth, kType[int(layout)],
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<Rgba> colours;
    std::vector<size_t> indices;
    // indices keeps each pixel's palette entry, which is written below in place of colour samples.
    if (layout == PngLayout::Palette) {
        for (const Rgba& p : picture.pixels) {
            indices.push_back(IndexOf(colours, p));
        }
        Require(colours.size() <= 256, "png: more than 256 colours for a palette");
        std::vector<png_color> palette;
        std::vector<png_byte> alpha;
        for (const Rgba& c : colours) {
            palette.push_back({c.r, c.g, c.b});
            alpha.push_back(c.a);
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        // tRNS holds one alpha per palette entry and is written only when some entry is not fully
        // opaque.
        if (std::any_of(alpha.begin(), alpha.end(), [](png_byte a) { return a != 255; })) {
            png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
        }
    }
    png_write_info(png, info);
    // Rows are rounded up to whole bytes: 41 grey pixels at depth 1 take 41 bits, so 6 bytes; 41
    // RGB pixels at depth 16 take 41 * 3 * 16 / 8 = 246 bytes.
    const size_t rowBytes = (size_t(picture.width) * samples * depth + 7) / 8;
    // Every row is built before writing because png_write_image takes the whole picture in one
    // call.
    std::vector<std::vector<uint8_t>> rows(picture.height, std::vector<uint8_t>(rowBytes));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const size_t i = size_t(y) * picture.width + x;
            const Rgba& p = picture.pixels[i];
            // The samples each layout takes from a pixel, in the enum's order. The grey layouts
            // use only red, and the palette row is never read.
            const uint8_t values[5][4] = {
                {p.r}, {p.r, p.a}, {0}, {p.r, p.g, p.b}, {p.r, p.g, p.b, p.a}};
            for (int s = 0; s < samples; ++s) {
                // A palette index is stored unscaled, so it has to fit the depth, for example at
                // most 16 colours at depth 4.
                const uint16_t v = layout == PngLayout::Palette
                                       ? uint16_t(indices[i])
                                       : Sample(values[int(layout)][s], depth);
                PutSample(rows[y], size_t(x) * samples + s, v, depth);
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

void WriteWebp(const std::filesystem::path& path, const RgbaPicture& picture, bool lossless) {
    WebPConfig config;
    Require(WebPConfigInit(&config) != 0, "webp config");
    config.lossless = lossless ? 1 : 0;
    // exact keeps the RGB under fully transparent pixels. quality sets the effort for lossless
    // encoding and the fidelity for lossy encoding.
    config.exact = 1;
    config.quality = lossless ? 100 : 95;
    WebPPicture pic;
    Require(WebPPictureInit(&pic) != 0, "webp picture");
    pic.use_argb = 1;
    pic.width = picture.width;
    pic.height = picture.height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    pic.writer = WebPMemoryWrite;
    pic.custom_ptr = &writer;
    Require(WebPPictureImportRGBA(&pic, reinterpret_cast<const uint8_t*>(picture.pixels.data()),
                                  picture.width * 4) != 0,
            "webp import");
    const bool ok = WebPEncode(&config, &pic) != 0;
    // The picture and the memory writer are freed before Require, so a failed encode throws
    // without leaking them.
    WebPPictureFree(&pic);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(writer.mem), std::streamsize(writer.size));
    WebPMemoryWriterClear(&writer);
    Require(ok, "webp encode");
}

void WriteGif(const std::filesystem::path& path, const RgbaPicture& picture, bool interlaced) {
    // The indices are built before the file is opened, so a picture with too many colours throws
    // before any file exists.
    std::vector<Rgba> colours;
    std::vector<GifPixelType> indices;
    for (const Rgba& p : picture.pixels) {
        indices.push_back(GifPixelType(IndexOf(colours, p)));
    }
    Require(colours.size() <= 256, "gif: more than 256 colours");
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    Require(gif != nullptr, "gif open");
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    int transparent = NO_TRANSPARENT_COLOR;
    // When several colours have alpha 0, the last one becomes the transparent index; every other
    // alpha is written as opaque.
    for (size_t i = 0; i < colours.size(); ++i) {
        map->Colors[i] = {colours[i].r, colours[i].g, colours[i].b};
        if (colours[i].a == 0) {
            transparent = int(i);
        }
    }
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
    ok = ok &&
         EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, interlaced, nullptr) == GIF_OK;
    // The caller has to supply rows in interlaced order. For 23 rows that is 0 8 16, then 4 12 20,
    // then 2 6 10 14 18 22, then the 11 odd rows. Without interlacing only the first pass runs,
    // and its start and step give way to 0 and 1.
    const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& [start, step] : interlaced ? passes : std::span(passes).first(1)) {
        for (int y = interlaced ? start : 0; ok && y < picture.height; y += interlaced ? step : 1) {
            ok = EGifPutLine(gif, indices.data() + size_t(y) * picture.width, picture.width) ==
                 GIF_OK;
        }
    }
    GifFreeMapObject(map);
    // The file is closed even after a failed line, and its result is combined with the earlier
    // ones.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    Require(ok, "gif write");
}

void WriteTiff(const std::filesystem::path& path, const RgbaPicture& picture, bool grey,
               int compression) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    Require(tiff != nullptr, "tiff open");
    const int samples = grey ? 1 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(picture.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(picture.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);  // several strips for pictures over 8 rows
    // The JPEG quality tag is set only for JPEG and after the compression, because libtiff accepts
    // it only once the JPEG codec is chosen.
    if (compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 95);
    }
    bool ok = true;
    std::vector<uint8_t> row(size_t(picture.width) * samples);
    // Writing stops at the first failed scanline, and TIFFClose still runs before the throw.
    for (int y = 0; ok && y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.pixels[size_t(y) * picture.width + x];
            const uint8_t rgb[3] = {p.r, p.g, p.b};
            std::copy(rgb, rgb + samples, row.begin() + x * samples);
        }
        ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(tiff);
    Require(ok, "tiff write");
}

// Tells whether this libtiff build has the codec, so that JPEG inside TIFF can be tested only
// where it exists.
bool TiffHasCodec(int compression) {
    return TIFFIsCODECConfigured(uint16_t(compression)) != 0;
}

}  // namespace kw::test
