/*
 * Streams a picture into a JPEG file one band of rows at a time, so the whole encoded file is
 * never held in memory. The constructor checks the size, opens the atomic file inside Compressor,
 * then creates and starts the libjpeg compressor under the error trap. WriteRows feeds rows, and
 * Commit finishes the compression before committing the file. libjpeg fills a 256 KiB block, and
 * each full block, plus the final partial one, is written at a running offset. Any libjpeg failure
 * or write error ends the guarded call and becomes a kw::Error.
 */
#include "codecs/JpegFileWriter.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <jerror.h>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "codecs/JpegEncoder.h"
#include "codecs/JpegErrorTrap.h"

namespace kw {
namespace {

constexpr const char* kEncodeFailed = "Own: Error in IJL function.";
// FailJpeg stores this code in trap.code; Fail goes by writeError instead.
constexpr int kWriteFailed = -2;  // our own failure code, next to libjpeg's
// 256 << 10 = 262144 bytes per block.
constexpr size_t kBlockBytes = size_t{256} << 10;
constexpr int kRowsPerCall = 16;

}  // namespace

// The compressor, its error trap and the destination that hands full blocks to the file.
struct JpegFileWriter::Compressor {
    explicit Compressor(const std::filesystem::path& path) : file(path), block(kBlockBytes) {
        cinfo.err = InstallErrorTrap(trap);
        dest.init_destination = Restart;
        dest.empty_output_buffer = EmptyBlock;
        dest.term_destination = LastBlock;
    }
    ~Compressor() { jpeg_destroy_compress(&cinfo); }  // safe before and after creation
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // client_data is set to this object inside the guarded constructor step, before
    // jpeg_start_compress calls Restart.
    static Compressor& Of(j_compress_ptr cinfo) {
        return *reinterpret_cast<Compressor*>(cinfo->client_data);
    }
    static void Restart(j_compress_ptr cinfo) {
        Compressor& c = Of(cinfo);
        c.dest.next_output_byte = c.block.data();
        c.dest.free_in_buffer = c.block.size();
    }
    // A write error cannot pass through libjpeg's frames as an exception: it is kept and
    // libjpeg is ended through its trap.
    static void Flush(j_compress_ptr cinfo, size_t bytes) {
        Compressor& c = Of(cinfo);
        try {
            // written advances only after a successful write, so each block lands right after the
            // previous one.
            c.file.WriteAt(c.written, std::span(c.block.data(), bytes));
            c.written += bytes;
            return;
        } catch (const Error& e) {
            c.writeError = e.what();
        }
        // The jump comes after the catch block has ended, so no exception object is skipped by
        // longjmp.
        FailJpeg(reinterpret_cast<j_common_ptr>(cinfo), kWriteFailed);
    }
    static boolean EmptyBlock(j_compress_ptr cinfo) {
        Flush(cinfo, Of(cinfo).block.size());
        Restart(cinfo);
        return TRUE;
    }
    static void LastBlock(j_compress_ptr cinfo) {
        Compressor& c = Of(cinfo);
        // Only the filled part is written: with 144 free bytes left, 262000 bytes go out.
        Flush(cinfo, c.block.size() - c.dest.free_in_buffer);
    }

    AtomicFile file;
    std::vector<uint8_t> block;
    uint64_t written = 0;
    std::optional<std::string> writeError;
    jpeg_compress_struct cinfo{};
    JpegErrorTrap trap{};
    jpeg_destination_mgr dest{};
};

JpegFileWriter::JpegFileWriter(const std::filesystem::path& path, int width, int height,
                               int quality) {
    CheckJpegSize(width, height);  // before the file is begun
    c_ = std::make_unique<Compressor>(path);
    jpeg_compress_struct& cinfo = c_->cinfo;
    if (!RunGuarded(c_->trap, [&] {
            jpeg_create_compress(&cinfo);
            cinfo.client_data = c_.get();
            cinfo.dest = &c_->dest;
            // Out-of-range qualities are clamped, so 0 becomes 1 and 150 becomes 100.
            SetUpCompressor(cinfo, width, height, std::clamp(quality, 1, 100));
            jpeg_start_compress(&cinfo, TRUE);
        })) {
        Fail();
    }
}

JpegFileWriter::~JpegFileWriter() = default;

void JpegFileWriter::WriteRows(int count, const uint8_t* rows, size_t stride) {
    jpeg_compress_struct& cinfo = c_->cinfo;
    if (!RunGuarded(c_->trap, [&] {
            JSAMPROW pointers[kRowsPerCall];
            // The rows go to libjpeg in groups of at most 16, so a count of 40 is fed as 16, 16
            // and 8.
            for (int done = 0; done < count; done += kRowsPerCall) {
                const int n = std::min(kRowsPerCall, count - done);
                for (int i = 0; i < n; ++i) {
                    // libjpeg only reads the rows; its API just lacks the const.
                    pointers[i] = const_cast<JSAMPROW>(rows + stride * size_t(done + i));
                }
                if (jpeg_write_scanlines(&cinfo, pointers, static_cast<JDIMENSION>(n)) == 0) {
                    ERREXIT(&cinfo, JERR_CANT_SUSPEND);  // our destination never suspends
                }
            }
        })) {
        Fail();
    }
}

void JpegFileWriter::Commit() {
    if (!RunGuarded(c_->trap, [&] { jpeg_finish_compress(&c_->cinfo); })) {
        Fail();
    }
    // The file is committed only after jpeg_finish_compress has flushed the last block without
    // failing.
    c_->file.Commit();
}

void JpegFileWriter::Fail() const {
    // A kept write error gives the message; otherwise the generic text is used.
    throw Error(c_->writeError.value_or(kEncodeFailed));
}

}  // namespace kw
