/*
 * Reads and writes the length-prefixed text fields and the zero-terminated description inside the
 * raw record arrays.
 */
#include "gallery/GalleryRecords.h"

#include <algorithm>
#include <cstring>

namespace kw {

std::string ReadShortText(const uint8_t* field, size_t capacity) {
    // A length byte of 40 in a 32-character field reads 32 characters and never runs past the
    // field.
    const size_t length = std::min<size_t>(field[0], capacity);
    return std::string(reinterpret_cast<const char*>(field + 1), length);
}

void WriteShortText(uint8_t* field, size_t capacity, std::string_view text) {
    const size_t length = std::min(text.size(), capacity);
    field[0] = static_cast<uint8_t>(length);
    std::memcpy(field + 1, text.data(), length);
}

std::string GalleryDescription::Text() const {
    // With no zero in the area, find returns end and the whole area becomes the text.
    const auto end = std::find(bytes_.begin(), bytes_.end(), 0);
    return std::string(bytes_.begin(), end);
}

void GalleryDescription::SetText(std::string_view text) {
    // kSize is larger than kMaxLength, so even a text cut to kMaxLength leaves room for the zero
    // at bytes_[length].
    const size_t length = std::min(text.size(), kMaxLength);
    std::memcpy(bytes_.data(), text.data(), length);
    bytes_[length] = 0;
}

}  // namespace kw
