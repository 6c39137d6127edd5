#include "codecs/JpegDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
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
constexpr const char* kCutShort = "Файл JPEG обрывается, данные изображения неполны";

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
            text = kCutShort;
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

[[noreturn]] void ThrowBandMissing(int component, int coefficient) {
    throw Error(std::string(kCutShort) + " (ни один проход не несёт коэффициент " +
                std::to_string(coefficient) + " компонента " + std::to_string(component + 1) + ")");
}

// Bit k of a component's mask stands for its coefficient k.
using BandMasks = std::array<uint64_t, MAX_COMPONENTS>;
constexpr uint64_t kEveryBand = ~uint64_t{0};

bool IsRestart(uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// Where the marker after a scan's entropy-coded data starts. In the data 0xFF is followed by 0
// (a stuffed byte) or a restart marker, either after any number of 0xFF fill bytes.
size_t SkipScanData(std::span<const uint8_t> bytes, size_t pos) {
    while (pos < bytes.size()) {
        const auto* ff =
            static_cast<const uint8_t*>(std::memchr(bytes.data() + pos, 0xFF, bytes.size() - pos));
        if (ff == nullptr) {
            break;
        }
        size_t next = static_cast<size_t>(ff - bytes.data()) + 1;
        while (next < bytes.size() && bytes[next] == 0xFF) {
            ++next;
        }
        if (next < bytes.size() && bytes[next] != 0 && !IsRestart(bytes[next])) {
            return next - 1;
        }
        pos = next + 1;
    }
    return bytes.size();
}

// The frame's component a scan names by its id; -1 for none, or for an id the frame repeats.
int ComponentIndex(const jpeg_decompress_struct& cinfo, int id) {
    int index = -1;
    for (int c = 0; c < cinfo.num_components; ++c) {
        if (cinfo.comp_info[c].component_id == id) {
            if (index >= 0) {
                return -1;
            }
            index = c;
        }
    }
    return index;
}

// Adds the bands a scan header (after its length) carries; false for a header libjpeg would
// refuse or could read otherwise.
bool AddScanBands(std::span<const uint8_t> header, const jpeg_decompress_struct& cinfo,
                  BandMasks& bands) {
    const size_t count = header.empty() ? 0 : header[0];
    if (count < 1 || count > MAX_COMPS_IN_SCAN || header.size() != 4 + 2 * count) {
        return false;
    }
    const int first = header[1 + 2 * count];
    const int last = header[2 + 2 * count];
    if (first > last || last >= DCTSIZE2) {
        return false;
    }
    const uint64_t band = (kEveryBand >> (DCTSIZE2 - 1 - last)) & (kEveryBand << first);
    for (size_t i = 0; i < count; ++i) {
        const int component = ComponentIndex(cinfo, header[1 + 2 * i]);
        if (component < 0) {
            return false;
        }
        bands[static_cast<size_t>(component)] |= band;
    }
    return true;
}

// The coefficient bands that the scan headers of a progressive file announce before its end
// marker, found without decoding as libjpeg finds markers: segments skipped by their length,
// scan data up to the first marker that is not a restart. Empty when the markers are not plain
// enough to tell; libjpeg then decides.
std::optional<BandMasks> AnnouncedBands(std::span<const uint8_t> bytes,
                                        const jpeg_decompress_struct& cinfo) {
    BandMasks bands{};
    size_t pos = 2;  // after the start-of-image marker
    while (pos + 1 < bytes.size()) {
        if (bytes[pos] != 0xFF) {
            return std::nullopt;  // stray bytes between segments
        }
        const uint8_t marker = bytes[pos + 1];
        pos += 2;
        if (marker == 0xFF) {
            --pos;  // a fill byte before the marker
        } else if (marker == 0xD9) {
            return bands;
        } else if (marker == 0xD8 || marker == 0) {
            return std::nullopt;
        } else if (!IsRestart(marker) && marker != 0x01) {  // the others have a length
            if (pos + 2 > bytes.size()) {
                break;
            }
            const size_t length = size_t{bytes[pos]} << 8 | bytes[pos + 1];
            if (length < 2) {
                return std::nullopt;
            }
            if (pos + length > bytes.size()) {
                break;
            }
            if (marker == 0xDA && !AddScanBands(bytes.subspan(pos + 2, length - 2), cinfo, bands)) {
                return std::nullopt;
            }
            pos = marker == 0xDA ? SkipScanData(bytes, pos + length) : pos + length;
        }
    }
    return bands;  // the data ends before the end marker: cut, whatever the bands say
}

// A progressive file cut after a scan and closed with an end marker reads without a warning:
// the coefficients no scan delivered stay zero and the picture comes out blurred. The scan
// headers tell it before libjpeg takes memory for the coefficients of the whole picture.
void CheckScansCarryEveryBand(std::span<const uint8_t> bytes, const jpeg_decompress_struct& cinfo) {
    const std::optional<BandMasks> bands = AnnouncedBands(bytes, cinfo);
    for (int c = 0; bands && c < cinfo.num_components; ++c) {
        const uint64_t missing = ~(*bands)[static_cast<size_t>(c)];
        if (missing != 0) {
            ThrowBandMissing(c, std::countr_zero(missing));
        }
    }
}

// The same from what libjpeg read, after the last scan: it marks each coefficient that no scan
// reached with -1.
void CheckEveryBandDelivered(const jpeg_decompress_struct& cinfo) {
    for (int c = 0; c < cinfo.num_components; ++c) {
        for (int k = 0; k < DCTSIZE2; ++k) {
            if (cinfo.coef_bits[c][k] < 0) {
                ThrowBandMissing(c, k);
            }
        }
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
    if (cinfo.progressive_mode) {
        CheckScansCarryEveryBand(bytes, cinfo);
    }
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
    if (cinfo.progressive_mode) {
        CheckEveryBandDelivered(cinfo);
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
