/*
 * Turns a text file's bytes into the gallery description. It checks every byte against
 * Windows-1251 text, rejects files that read as UTF-8, converts line ends to CR LF and enforces
 * the description's length limit, in that order. Errors are thrown as kw::Error with Russian text.
 */
#include "gallery/DescriptionText.h"

#include <algorithm>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "gallery/GalleryRecords.h"

namespace kw {
namespace {

// Accepts 20h and above except 7Fh and 98h, plus tab, LF, CR and form feed; a zero byte or any
// other control byte fails.
bool IsTextByte(uint8_t c) {
    return (c >= 0x20 && c != 0x7F && c != 0x98) || c == '\t' || c == '\n' || c == '\r' ||
           c == '\f';
}

}  // namespace

std::string WithCrLf(std::string_view text) {
    std::string out;
    // The extra sixteenth is room for LFs that grow into CR LF.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // CR LF is taken as one pair, so "a\r\nb" stays as it is, while "a\n\r" gives two line
            // ends: "a\r\n\r\n".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string DescriptionFromTextFile(std::span<const uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (!IsTextByte(bytes[i])) {
            throw Error("Файл не является текстом в кодировке Windows-1251 (байт " +
                        std::to_string(bytes[i]) + " в позиции " + std::to_string(i) + ")");
        }
    }
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Windows-1251 letters in a row are never well-formed UTF-8, so well-formed UTF-8 with
    // letters beyond ASCII is a UTF-8 file, whose Russian would read as nonsense.
    const bool beyondAscii =
        std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
    // Pure ASCII is the same in both code pages and passes; only bytes of 80h and above that form
    // valid UTF-8 are refused.
    if (beyondAscii && cp1251::IsValidUtf8(raw)) {
        throw Error(
            "Файл записан в кодировке UTF-8; описание читается из файлов в "
            "кодировке Windows-1251");
    }
    std::string text = WithCrLf(raw);
    // The length is checked after the CR LF expansion, so a file whose lines end in LF alone can
    // fail even though its bytes fit.
    if (text.size() > GalleryDescription::kMaxLength) {
        throw Error("Текст слишком длинный для описания: " + std::to_string(text.size()) +
                    " символов, допустимо " + std::to_string(GalleryDescription::kMaxLength));
    }
    return text;
}

}  // namespace kw
