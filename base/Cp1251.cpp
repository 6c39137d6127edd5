#include "base/Cp1251.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "base/Error.h"

namespace kw::cp1251 {
namespace {

// Code points of the bytes 0x80-0xBF; 0xC0-0xFF are А-я (U+0410-U+044F) in order. 0x98 has no
// character in the code page; it maps to the C1 control U+0098, as Windows itself does, so
// that every byte survives a round trip through UTF-8.
constexpr std::array<char16_t, 64> kHighHalf = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u0098', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',
};

constexpr char32_t kCyrillicA = 0x0410;
constexpr char32_t kCyrillicYaSmall = 0x044F;

char32_t CodePoint(uint8_t byte) {
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= 0xC0) {
        return kCyrillicA + (byte - 0xC0);
    }
    return kHighHalf[byte - 0x80];
}

std::optional<uint8_t> ByteOf(char32_t cp) {
    if (cp < 0x80) {
        return static_cast<uint8_t>(cp);
    }
    if (cp >= kCyrillicA && cp <= kCyrillicYaSmall) {
        return static_cast<uint8_t>(0xC0 + (cp - kCyrillicA));
    }
    for (size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] == cp) {
            return static_cast<uint8_t>(0x80 + i);
        }
    }
    return std::nullopt;
}

// Upper case of every byte. Besides a-z and а-я (0xE0-0xFF), the code page's other
// lower-case letters each have their capital elsewhere in the upper half.
constexpr std::array<uint8_t, 256> MakeUpperTable() {
    std::array<uint8_t, 256> table = {};
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<uint8_t>(i);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        table[c] = static_cast<uint8_t>(c - 'a' + 'A');
    }
    for (int c = 0xE0; c <= 0xFF; ++c) {
        table[c] = static_cast<uint8_t>(c - 0x20);
    }
    constexpr std::array<std::array<uint8_t, 2>, 15> kPairs = {{
        {0x90, 0x80},  // ђ Ђ
        {0x83, 0x81},  // ѓ Ѓ
        {0x9A, 0x8A},  // љ Љ
        {0x9C, 0x8C},  // њ Њ
        {0x9D, 0x8D},  // ќ Ќ
        {0x9E, 0x8E},  // ћ Ћ
        {0x9F, 0x8F},  // џ Џ
        {0xA2, 0xA1},  // ў Ў
        {0xBC, 0xA3},  // ј Ј
        {0xB4, 0xA5},  // ґ Ґ
        {0xB8, 0xA8},  // ё Ё
        {0xBA, 0xAA},  // є Є
        {0xBF, 0xAF},  // ї Ї
        {0xB3, 0xB2},  // і І
        {0xBE, 0xBD},  // ѕ Ѕ
    }};
    for (const auto& [lower, upper] : kPairs) {
        table[lower] = upper;
    }
    return table;
}

constexpr std::array<uint8_t, 256> kUpper = MakeUpperTable();

// Reads one UTF-8 sequence at text[pos], advancing pos; nullopt for a malformed one (stray or
// missing continuation bytes, overlong forms, surrogates, values above U+10FFFF).
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(pos);
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - pos < static_cast<size_t>(length)) {
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i) {
        const uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = cp << 6 | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Unicode(char32_t cp) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

}  // namespace

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        const std::optional<char32_t> cp = NextCodePoint(utf8, pos);
        if (!cp) {
            throw Error("Неверный текст UTF-8: ошибка в байте " + std::to_string(start + 1));
        }
        const std::optional<uint8_t> byte = ByteOf(*cp);
        if (!byte) {
            throw Error("Символ \"" + std::string(utf8.substr(start, pos - start)) + "\" (" +
                        Unicode(*cp) + ") нельзя записать в кодировке Windows-1251");
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

bool CanEncode(std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> cp = NextCodePoint(utf8, pos);
        if (!cp || !ByteOf(*cp)) {
            return false;
        }
    }
    return true;
}

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (!NextCodePoint(text, pos)) {
            return false;
        }
    }
    return true;
}

std::string ToUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251) {
        AppendUtf8(out, CodePoint(static_cast<uint8_t>(c)));
    }
    return out;
}

char ToUpper(char c) {
    return static_cast<char>(kUpper[static_cast<uint8_t>(c)]);
}

std::string ToUpper(std::string_view cp1251) {
    std::string out(cp1251);
    for (char& c : out) {
        c = ToUpper(c);
    }
    return out;
}

}  // namespace kw::cp1251
