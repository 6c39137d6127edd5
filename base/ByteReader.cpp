/*
 * Reads little-endian fields through Take, the one place the position moves. A request larger than
 * the bytes left throws before moving it, so a failed read leaves the position unchanged.
 */
#include "base/ByteReader.h"

#include "base/Error.h"

namespace kw {

std::span<const uint8_t> ByteReader::Take(size_t count) {
    if (count > Left()) {
        throw Error(truncatedMessage_);
    }
    const auto part = data_.subspan(pos_, count);
    pos_ += count;
    return part;
}

uint16_t ByteReader::U16() {
    const auto b = Take(2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t ByteReader::U32() {
    const auto b = Take(4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace kw
