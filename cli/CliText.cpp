/*
 * Converts command-line text into the Windows-1251 bytes that cards store, and turns text read
 * from files into something a terminal can show safely. CardText converts and checks the length,
 * and it rethrows any kw::Error with the field name in front. CodeText builds on CardText and
 * warns on standard error when SanitizeCode shortens the text. PrintableLine escapes control bytes
 * with the two helpers in the anonymous namespace.
 */
#include "cli/CliText.h"

#include <cstdio>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "card/CardNaming.h"

namespace kw::cli {
namespace {

// Two lower-case hex digits, high nibble first: 0x9B gives "9b".
std::string HexByte(unsigned char c) {
    constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[c >> 4], kDigits[c & 15]};
}

// Returns null for every byte except these four, so the caller falls through to the hex forms.
const char* NamedEscape(unsigned char c) {
    switch (c) {
        case '\\':
            return "\\\\";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            return nullptr;
    }
}

}  // namespace

std::string CardText(const std::string& utf8, const char* what, size_t maxLength) {
    std::string text;
    try {
        text = cp1251::FromUtf8(utf8);
    } catch (const Error& e) {
        throw Error(std::string(what) + ": " + e.what());
    }
    // Windows-1251 stores one byte per character, so the converted size is the character count.
    if (text.size() > maxLength) {
        throw Error(std::string(what) + ": не более " + std::to_string(maxLength) + " символов");
    }
    return text;
}

std::string CodeText(const std::string& utf8, const char* what, size_t maxLength) {
    const std::string text = CardText(utf8, what, maxLength);
    std::string code = SanitizeCode(text);
    // Upper-casing keeps the length, so only dropped characters make the result shorter. The
    // warning echoes the argument through PrintableLine, and the reduced code is returned even
    // when it is empty.
    if (code.size() != text.size()) {
        const std::string kept = code.empty() ? "ничего не осталось" : "оставлено «" + code + "»";
        std::fprintf(stderr, "kardwerk-cli: %s «%s»: %s, здесь %s\n", what,
                     PrintableLine(utf8).c_str(), kept.c_str(), std::string(kCodeRule).c_str());
    }
    return code;
}

std::string PrintableLine(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += "\\u00" + HexByte(next);
            ++i;
        } else if (const char* named = NamedEscape(c)) {
            out += named;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x" + HexByte(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace kw::cli
