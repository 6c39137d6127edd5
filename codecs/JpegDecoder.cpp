#include "codecs/JpegDecoder.h"

#include <algorithm>
#include <string>

#include <jerror.h>

#include "base/Error.h"
#include "codecs/JpegErrorTrap.h"

namespace kw {
namespace {

// Enough for a progressive 4:2:0 picture of Bitmap24::kMaxPixels, whose coefficients libjpeg
// keeps in memory; a header cannot make the decoder take more.
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;
// Real progressive files have about ten scans; a hostile one can repeat scans without end,
// each costing a pass over the whole picture.
constexpr int kMaxScans = 1000;
constexpr int kTooManyScans = -1;  // our own failure code, next to libjpeg's
constexpr JDIMENSION kRowsPerCall = 16;

void LimitScans(j_common_ptr common) {
    if (reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > kMaxScans) {
        FailJpeg(common, kTooManyScans);
    }
}

}  // namespace

// The decompressor with its error trap and scan limit, destroyed however decoding ends.
struct JpegRowReader::Decompressor {
    Decompressor() {
        cinfo.err = InstallErrorTrap(trap);
        progress.progress_monitor = LimitScans;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }  // safe before and after creation
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct cinfo{};
    JpegErrorTrap trap{};
    jpeg_progress_mgr progress{};
    JSAMPARRAY inkRows = nullptr;
};

namespace {

bool IsInk(J_COLOR_SPACE space) {
    return space == JCS_CMYK || space == JCS_YCCK;
}

[[noreturn]] void ThrowDecodeError(const JpegErrorTrap& trap) {
    std::string text;
    switch (trap.code) {
        case kTooManyScans:
            throw Error("Файл JPEG повреждён: больше " + std::to_string(kMaxScans) +
                        " проходов изображения");
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
            text = "Файл JPEG обрывается, данные изображения неполны";
            break;
        case JERR_NO_BACKING_STORE:
            text = "Изображение JPEG требует слишком много памяти";
            break;
        case JERR_OUT_OF_MEMORY:
            text = "Недостаточно памяти для чтения JPEG";
            break;
        case JERR_CONVERSION_NOTIMPL:
        case JERR_BAD_PRECISION:
        case JERR_NOT_COMPILED:
        case JERR_NOTIMPL:
            text = "Этот вид JPEG не поддерживается";
            break;
        default:
            text = "Файл JPEG повреждён";
            break;
    }
    throw Error(text + " (" + trap.message + ")");
}

// Converts one row of CMYK as libjpeg delivers it. Adobe's files (the ones with its marker)
// store the inks inverted, 255 meaning no ink; others store plain ink amounts.
void CmykToBgr(const JSAMPLE* cmyk, uint8_t* bgr, JDIMENSION width, bool inverted) {
    // 255 minus the ink: how much of the paper shows through.
    const auto paper = [inverted](JSAMPLE ink) { return inverted ? int{ink} : 255 - ink; };
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int unblack = paper(cmyk[3]);
        bgr[0] = static_cast<uint8_t>((paper(cmyk[2]) * unblack + 127) / 255);
        bgr[1] = static_cast<uint8_t>((paper(cmyk[1]) * unblack + 127) / 255);
        bgr[2] = static_cast<uint8_t>((paper(cmyk[0]) * unblack + 127) / 255);
    }
}

// Guarded step: reads count rows, which the picture still has, to rows `stride` bytes apart.
// inkRows holds kRowsPerCall rows of four samples for a CMYK picture, else it is null.
void ReadRows(jpeg_decompress_struct& cinfo, JSAMPARRAY inkRows, int count, uint8_t* out,
              size_t stride) {
    JSAMPROW rows[kRowsPerCall];
    const JDIMENSION start = cinfo.output_scanline;
    const JDIMENSION last = start + static_cast<JDIMENSION>(count);
    const auto row = [&](JDIMENSION scanline) { return out + stride * (scanline - start); };
    while (cinfo.output_scanline < last) {
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION wanted = std::min(kRowsPerCall, last - first);
        for (JDIMENSION i = 0; i < wanted; ++i) {
            rows[i] = inkRows != nullptr ? inkRows[i] : row(first + i);
        }
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, wanted);
        if (got == 0) {
            return;  // cannot happen with a memory source; never loop on it
        }
        for (JDIMENSION i = 0; inkRows != nullptr && i < got; ++i) {
            CmykToBgr(inkRows[i], row(first + i), cinfo.output_width, cinfo.saw_Adobe_marker);
        }
    }
    if (cinfo.output_scanline == cinfo.output_height) {
        jpeg_finish_decompress(&cinfo);
    }
}

// Huffman coding spends at least one bit on every block of the first scan (a DC code, or a DC
// and an end-of-block code), so a file with fewer bits than that scan has blocks declares a size
// it cannot fill. Arithmetic coding has no such floor.
void CheckDataCanHoldScan(const jpeg_decompress_struct& cinfo, size_t bytes) {
    if (cinfo.arith_code) {
        return;
    }
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.comps_in_scan; ++i) {
        const jpeg_component_info& c = *cinfo.cur_comp_info[i];
        blocks += uint64_t{c.width_in_blocks} * c.height_in_blocks;
    }
    if (uint64_t{bytes} * 8 < blocks) {
        throw Error("Файл JPEG повреждён: " + std::to_string(bytes) +
                    " байт не могут содержать изображение " + std::to_string(cinfo.image_width) +
                    " x " + std::to_string(cinfo.image_height));
    }
}

void CheckSizeLimit(const jpeg_decompress_struct& cinfo, int64_t maxPixels) {
    CheckPictureSize(cinfo.output_width, cinfo.output_height);
    if (int64_t{cinfo.output_width} * cinfo.output_height > maxPixels) {
        throw Error("Изображение JPEG больше " + std::to_string(maxPixels) +
                    " точек: " + std::to_string(cinfo.output_width) + " x " +
                    std::to_string(cinfo.output_height));
    }
}

}  // namespace

bool LooksLikeJpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

JpegRowReader::JpegRowReader(std::span<const uint8_t> bytes, int64_t maxPixels)
    : d_(std::make_unique<Decompressor>()) {
    jpeg_decompress_struct& cinfo = d_->cinfo;
    if (!RunGuarded(d_->trap, [&] {
            jpeg_create_decompress(&cinfo);
            cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
            cinfo.progress = &d_->progress;
            jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
            jpeg_read_header(&cinfo, TRUE);
            // Grey and RGB pictures are expanded by libjpeg itself; inks we convert.
            cinfo.out_color_space = IsInk(cinfo.jpeg_color_space) ? JCS_CMYK : JCS_EXT_BGR;
            jpeg_calc_output_dimensions(&cinfo);
        })) {
        ThrowDecodeError(d_->trap);
    }
    CheckSizeLimit(cinfo, maxPixels);
    CheckDataCanHoldScan(cinfo, bytes.size());
    // Progressive pictures are read whole here, before any picture memory is taken.
    if (!RunGuarded(d_->trap, [&] {
            jpeg_start_decompress(&cinfo);
            if (cinfo.out_color_space == JCS_CMYK) {
                d_->inkRows =
                    (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               cinfo.output_width * 4, kRowsPerCall);
            }
        })) {
        ThrowDecodeError(d_->trap);
    }
}

JpegRowReader::~JpegRowReader() = default;

int JpegRowReader::Width() const {
    return static_cast<int>(d_->cinfo.output_width);
}

int JpegRowReader::Height() const {
    return static_cast<int>(d_->cinfo.output_height);
}

void JpegRowReader::ReadRows(int count, uint8_t* out, size_t stride) {
    jpeg_decompress_struct& cinfo = d_->cinfo;
    count = std::min(count, static_cast<int>(cinfo.output_height - cinfo.output_scanline));
    if (count > 0 &&
        !RunGuarded(d_->trap, [&] { kw::ReadRows(cinfo, d_->inkRows, count, out, stride); })) {
        ThrowDecodeError(d_->trap);
    }
}

Bitmap24 DecodeJpeg(std::span<const uint8_t> bytes, int64_t maxPixels) {
    JpegRowReader reader(bytes, maxPixels);
    Bitmap24 picture = Bitmap24::ForOverwrite(reader.Width(), reader.Height());
    reader.ReadRows(picture.Height(), picture.Data(), picture.Stride());
    return picture;
}

}  // namespace kw
