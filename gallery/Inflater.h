#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kw {

// Reads the gallery's body out of its zlib stream a record at a time, so that opening a
// gallery never holds the whole body, inflated or compressed: only what the next record needs.
class Inflater {
public:
    // Hands out the compressed bytes in pieces, an empty piece at the end. A piece stays valid
    // until the source is called again.
    using Source = std::function<std::span<const uint8_t>()>;

    Inflater(Source source, size_t maxBodyBytes);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // The body's next `count` bytes, valid until the next call. Throws kw::Error when the body
    // ends first (`truncatedMessage`), the compressed data ends early or is damaged, or the
    // body grows past its limit.
    std::span<const uint8_t> Take(size_t count, const char* truncatedMessage);
    // Inflates the rest of the stream without keeping it, with the checks of Take, and checks
    // that no bytes follow the stream. Returns whether the body went on past what was taken.
    bool SkipToEnd();

private:
    // Inflates into the buffer's free space until it is full or the stream ends.
    void Inflate();
    void InflateMore();

    Source source_;
    size_t maxBodyBytes_;
    z_stream stream_{};
    bool ended_ = false;
    std::string failure_;
    std::vector<uint8_t> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
};

}  // namespace kw
