#include "codecs/JpegEncoder.h"

#include <algorithm>
#include <new>

#include <jerror.h>
#include <zlib.h>

#include "base/Error.h"
#include "base/FileIo.h"
#include "codecs/JpegErrorTrap.h"

namespace kw {
namespace {

constexpr const char* kEncodeFailed = "Own: Error in IJL function.";
constexpr int kRowsPerCall = 16;

// libjpeg writes straight into the cache vector, which grows when full; the encoder can
// never write past what it owns, however small the picture or high the quality.
struct CacheDestination {
    jpeg_destination_mgr manager;  // first member: libjpeg hands back a pointer to it
    std::vector<uint8_t>* bytes;
};

CacheDestination& DestinationOf(j_compress_ptr cinfo) {
    return *reinterpret_cast<CacheDestination*>(cinfo->dest);
}

void PointAtFreeSpace(CacheDestination& dest, size_t used) {
    dest.manager.next_output_byte = dest.bytes->data() + used;
    dest.manager.free_in_buffer = dest.bytes->size() - used;
}

void InitDestination(j_compress_ptr cinfo) {
    PointAtFreeSpace(DestinationOf(cinfo), 0);
}

bool GrowNoThrow(std::vector<uint8_t>& bytes) {
    try {
        bytes.resize(bytes.size() * 2);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Called by libjpeg only when the buffer is full.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    CacheDestination& dest = DestinationOf(cinfo);
    const size_t used = dest.bytes->size();
    if (!GrowNoThrow(*dest.bytes)) {
        ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    }
    PointAtFreeSpace(dest, used);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    CacheDestination& dest = DestinationOf(cinfo);
    dest.bytes->resize(dest.bytes->size() - dest.manager.free_in_buffer);
}

// The compressor with its error trap and its destination, destroyed however encoding ends.
struct Compressor {
    explicit Compressor(std::vector<uint8_t>& out) {
        cinfo.err = InstallErrorTrap(trap);
        dest.manager.init_destination = InitDestination;
        dest.manager.empty_output_buffer = EmptyOutputBuffer;
        dest.manager.term_destination = TermDestination;
        dest.bytes = &out;
    }
    ~Compressor() { jpeg_destroy_compress(&cinfo); }  // safe before and after creation
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    jpeg_compress_struct cinfo{};
    JpegErrorTrap trap{};
    CacheDestination dest{};
};

// Guarded step: the whole encoding.
void EncodeBgr(Compressor& c, const Bitmap24& picture, int quality, const std::string& comment) {
    jpeg_compress_struct& cinfo = c.cinfo;
    jpeg_create_compress(&cinfo);
    cinfo.dest = &c.dest.manager;
    SetUpCompressor(cinfo, picture.Width(), picture.Height(), quality);
    jpeg_start_compress(&cinfo, TRUE);
    if (!comment.empty()) {
        // Longer than a segment can hold (65533 bytes) makes libjpeg fail, as it should.
        jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                          static_cast<unsigned int>(std::min<size_t>(comment.size(), 65534)));
    }
    // libjpeg only reads the rows; its API just lacks the const.
    JSAMPROW rows[kRowsPerCall];
    while (cinfo.next_scanline < cinfo.image_height) {
        const int first = static_cast<int>(cinfo.next_scanline);
        const int count = std::min(kRowsPerCall, picture.Height() - first);
        for (int i = 0; i < count; ++i) {
            rows[i] = const_cast<JSAMPROW>(picture.Row(first + i));
        }
        if (jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count)) == 0) {
            ERREXIT(&cinfo, JERR_CANT_SUSPEND);  // our destination never suspends
        }
    }
    jpeg_finish_compress(&cinfo);
}

}  // namespace

void CheckJpegSize(int64_t width, int64_t height) {
    CheckPictureSize(width, height);
    if (width > kMaxJpegSide || height > kMaxJpegSide) {
        throw Error(PictureTooLargeText(width, height));
    }
}

void SetUpCompressor(jpeg_compress_struct& cinfo, int width, int height, int quality) {
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 1;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.optimize_coding = FALSE;
}

JpegEncoder::JpegEncoder(const Bitmap24* graphic) : graphic_(graphic) {}

void JpegEncoder::SetGraphic(const Bitmap24* graphic) {
    if (graphic != graphic_) {
        graphic_ = graphic;
        cache_.clear();
    }
}

void JpegEncoder::SetQuality(int quality) {
    quality = std::clamp(quality, 1, 100);
    if (quality != quality_) {
        quality_ = quality;
        cache_.clear();
    }
}

void JpegEncoder::SetComment(const std::string& comment) {
    if (comment != comment_) {
        comment_ = comment;
        cache_.clear();
    }
}

const std::vector<uint8_t>& JpegEncoder::GetJpegStream() {
    if (cache_.empty()) {
        Encode();
    }
    return cache_;
}

void JpegEncoder::Encode() {
    ++encodeCount_;
    if (graphic_ == nullptr || graphic_->Empty()) {
        throw Error(kEncodeFailed);
    }
    // A first guess that fits a card at every quality; the destination grows beyond it.
    cache_.resize(static_cast<size_t>(graphic_->Width()) * graphic_->Height() / 2 +
                  comment_.size() + 2048);
    Compressor c(cache_);
    if (!RunGuarded(c.trap, [&] { EncodeBgr(c, *graphic_, quality_, comment_); })) {
        cache_.clear();
        throw Error(kEncodeFailed);
    }
}

const std::vector<uint8_t>& EncodeCardJpeg(JpegEncoder& writer, const Bitmap24& picture,
                                           const std::string& comment, int quality, int limitKb) {
    writer.SetGraphic(&picture);
    writer.SetComment(comment);
    if (limitKb <= 0) {
        writer.SetQuality(quality);
    } else {
        // Quality 100 is never chosen, and 50 is taken untried when nothing from 51 up fits.
        const size_t limit = static_cast<size_t>(limitKb) * 1024;
        int low = 50;
        int high = 100;
        while (high - low > 1) {
            const int mid = low + (high - low) / 2;
            writer.SetQuality(mid);
            if (writer.GetJpegStream().size() <= limit) {
                low = mid;
            } else {
                high = mid;
            }
        }
        writer.SetQuality(low);
    }
    return writer.GetJpegStream();
}

uint32_t SaveJpegFile(JpegEncoder& writer, const Bitmap24& picture, const std::string& comment,
                      int quality, const std::filesystem::path& fileName, int limitKb) {
    const std::vector<uint8_t>& bytes = EncodeCardJpeg(writer, picture, comment, quality, limitKb);
    const uint32_t crc = static_cast<uint32_t>(crc32_z(0L, bytes.data(), bytes.size()));
    WriteFileAtomically(fileName, bytes);
    return crc;
}

}  // namespace kw
