/*
 * Streams bytes through one zlib deflate stream into a reused 1 MiB buffer. Each time the buffer
 * fills, it goes to the sink. Finish ends the stream and hands on the partly filled last piece.
 * Add and Finish both go through Run, which differ only in the flush mode. Calls must be any
 * number of Add followed by one Finish.
 */
#include "gallery/Deflater.h"

#include <utility>

#include "base/Error.h"

namespace kw {
namespace {

// Large enough that each write starts the disk, small enough that the first starts early.
constexpr size_t kPieceBytes = size_t{1} << 20;

}  // namespace

// If deflateInit fails, the constructor throws, so the destructor never calls deflateEnd on a
// stream that was not set up.
Deflater::Deflater(Sink sink) : piece_(kPieceBytes), sink_(std::move(sink)) {
    if (deflateInit(&stream_, Z_BEST_COMPRESSION) != Z_OK) {
        throw Error("Не удалось сжать галерею");
    }
    stream_.next_out = piece_.data();
    stream_.avail_out = static_cast<uInt>(piece_.size());
}

Deflater::~Deflater() {
    deflateEnd(&stream_);
}

void Deflater::Add(std::span<const uint8_t> bytes) {
    Run(bytes, Z_NO_FLUSH);
}

void Deflater::Finish() {
    Run({}, Z_FINISH);
    // After Run returns on Z_STREAM_END, the tail is the used front of piece_. For example, 300
    // bytes left means avail_out is 1048276.
    sink_(std::span(piece_.data(), piece_.size() - stream_.avail_out));
}

void Deflater::Run(std::span<const uint8_t> bytes, int flush) {
    // zlib only reads the input; next_in just lacks the const.
    stream_.next_in = const_cast<Bytef*>(bytes.data());
    stream_.avail_in = static_cast<uInt>(bytes.size());
    for (;;) {
        // A full piece is handed on only when deflate needs more room. A piece that fills exactly
        // at the stream's end is handed on whole by Finish.
        if (stream_.avail_out == 0) {
            sink_(piece_);
            stream_.next_out = piece_.data();
            stream_.avail_out = static_cast<uInt>(piece_.size());
        }
        const int result = deflate(&stream_, flush);
        if (result == Z_STREAM_END) {
            return;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            throw Error("Не удалось сжать галерею");
        }
        // Room left in the buffer means deflate stopped for lack of input, so zlib holds nothing
        // more to write yet.
        if (flush == Z_NO_FLUSH && stream_.avail_in == 0 && stream_.avail_out != 0) {
            return;
        }
    }
}

}  // namespace kw
