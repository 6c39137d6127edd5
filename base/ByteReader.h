#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kw {

// Reads little-endian values from a byte span. Every read checks the bytes left and throws
// kw::Error(message) when the data ends too early, so a truncated file cannot be over-read.
class ByteReader {
public:
    ByteReader(std::span<const uint8_t> data, const char* truncatedMessage)
        : data_(data), truncatedMessage_(truncatedMessage) {}

    size_t Position() const { return pos_; }
    size_t Left() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ == data_.size(); }

    std::span<const uint8_t> Take(size_t count);
    uint8_t U8() { return Take(1)[0]; }
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    const char* truncatedMessage_;
};

}  // namespace kw
