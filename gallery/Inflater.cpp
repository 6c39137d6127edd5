/*
 * Inflates a zlib stream piece by piece into a sliding buffer and hands the body out in spans of
 * exact size. Take serves bytes between begin_ and end_. When too few are buffered, it moves the
 * rest to the front, grows the buffer for an oversized record and refills it. Inflate wraps
 * InflateMore so that the first error is remembered and rethrown on every later call. SkipToEnd
 * drains the rest of the stream and checks that no input follows it.
 */
#include "gallery/Inflater.h"

#include <cstring>
#include <string>
#include <utility>

#include "base/Error.h"

namespace kw {
namespace {

// A few pictures' worth: each call into zlib makes plenty, and the buffer stays small.
constexpr size_t kBufferBytes = size_t{256} << 10;

}  // namespace

Inflater::Inflater(Source source, size_t maxBodyBytes)
    : source_(std::move(source)), maxBodyBytes_(maxBodyBytes), buffer_(kBufferBytes) {
    // The brace-initialised stream_ leaves zalloc, zfree and opaque null, which makes zlib use its
    // own allocator.
    if (inflateInit(&stream_) != Z_OK) {
        throw Error("Не удалось начать распаковку галереи");
    }
}

Inflater::~Inflater() {
    inflateEnd(&stream_);
}

std::span<const uint8_t> Inflater::Take(size_t count, const char* truncatedMessage) {
    // The memmove and a resize can move the buffered bytes, which is why a span from an earlier
    // Take is only valid until the next call.
    if (end_ - begin_ < count) {
        // Keep what is left of the last piece at the front and fill the space behind it.
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        // Growing to count lets a record larger than the buffer come out as one span; the buffer
        // never shrinks afterwards.
        if (buffer_.size() < count) {
            buffer_.resize(count);
        }
        Inflate();
        // Inflate fills up to the buffer's end, so end_ below count means the body ended first:
        // for example, 100 bytes left for a 2155-byte record.
        if (end_ < count) {
            throw Error(truncatedMessage);
        }
    }
    const std::span<const uint8_t> taken(buffer_.data() + begin_, count);
    begin_ += count;
    return taken;
}

bool Inflater::SkipToEnd() {
    // Bytes buffered but never taken count as body past what was taken, as do any inflated below.
    bool left = begin_ != end_;
    while (!ended_) {
        begin_ = 0;
        end_ = 0;
        Inflate();
        left = left || end_ != 0;
    }
    // Leaves nothing takeable after the drain.
    begin_ = end_;
    // avail_in counts unread bytes of the current piece after the stream's end. The source is then
    // asked once more and must hand out its empty piece.
    if (stream_.avail_in != 0 || !source_().empty()) {
        throw Error("Файл галереи повреждён: после сжатых данных есть лишние байты");
    }
    return left;
}

void Inflater::Inflate() {
    // A stream that failed once fails the same way again: zlib cannot go on past damage.
    if (!failure_.empty()) {
        throw Error(failure_);
    }
    try {
        InflateMore();
    } catch (const Error& e) {
        // The message is stored before rethrowing, so every later call fails with the same text.
        failure_ = e.what();
        throw;
    }
}

void Inflater::InflateMore() {
    // Stops once the buffer is full, which keeps memory at the buffer's size rather than the
    // body's.
    while (!ended_ && end_ < buffer_.size()) {
        // A new piece is fetched only after zlib has consumed the previous one, because a piece
        // stays valid only until the source is called again.
        if (stream_.avail_in == 0) {
            const std::span<const uint8_t> piece = source_();
            if (piece.empty()) {
                throw Error("Файл галереи обрезан: сжатые данные кончаются раньше времени");
            }
            stream_.next_in = const_cast<Bytef*>(piece.data());  // zlib only reads the input
            stream_.avail_in = static_cast<uInt>(piece.size());
        }
        stream_.next_out = buffer_.data() + end_;
        stream_.avail_out = static_cast<uInt>(buffer_.size() - end_);
        const uInt inputBefore = stream_.avail_in;
        const int rc = inflate(&stream_, Z_NO_FLUSH);
        // Z_BUF_ERROR alone is normal when zlib wants more input. It counts as damage only when no
        // input was read and no output written, a case that would otherwise loop for ever.
        const bool stuck = rc == Z_BUF_ERROR && stream_.avail_in == inputBefore &&
                           buffer_.size() - stream_.avail_out == end_;
        end_ = buffer_.size() - stream_.avail_out;
        // total_out counts the whole stream, not just this buffer, so the limit covers the full
        // body. The message shows it in megabytes: 64 << 20 shows as 64.
        if (stream_.total_out > maxBodyBytes_) {
            throw Error("Файл галереи слишком велик: распакованные данные больше " +
                        std::to_string(maxBodyBytes_ >> 20) + " МБ");
        }
        if (rc == Z_STREAM_END) {
            ended_ = true;
        } else if ((rc != Z_OK && rc != Z_BUF_ERROR) || stuck) {
            throw Error(std::string("Файл галереи повреждён: ") +
                        (stream_.msg != nullptr ? stream_.msg : "ошибка распаковки"));
        }
    }
}

}  // namespace kw
