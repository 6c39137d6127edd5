#include "settings/TextCase.h"

#include <algorithm>
#include <cstdint>

#include "base/Cp1251.h"

namespace kw {
namespace {

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr uint8_t kCp1251CapitalIe = 0xC5;  // Е
constexpr uint8_t kCp1251CapitalIo = 0xA8;  // Ё

// Sort weight of an upper-cased code-page byte: its code, with Ё moved between Е and Ж.
unsigned Weight(char c) {
    const auto byte = static_cast<uint8_t>(c);
    return byte == kCp1251CapitalIo ? 2u * kCp1251CapitalIe + 1u : 2u * byte;
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
    // The leading tag keeps the two foldings apart; ASCII folds the same either way.
    if (IsAscii(utf8)) {
        std::string folded = 'c' + std::string(utf8);
        std::transform(folded.begin(), folded.end(), folded.begin(), AsciiUpper);
        return folded;
    }
    if (cp1251::CanEncode(utf8)) {
        return 'c' + cp1251::ToUpper(cp1251::FromUtf8(utf8));
    }
    std::string folded = 'b' + std::string(utf8);
    std::transform(folded.begin(), folded.end(), folded.begin(), AsciiUpper);
    return folded;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Both foldings keep the byte length of letters, so texts of other lengths never match.
    if (a.size() != b.size()) {
        return false;
    }
    if (IsAscii(a) && IsAscii(b)) {
        return std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
    }
    return FoldCase(a) == FoldCase(b);
}

bool LessNoCase(std::string_view a, std::string_view b) {
    const std::string fa = FoldCase(a);
    const std::string fb = FoldCase(b);
    return std::lexicographical_compare(fa.begin(), fa.end(), fb.begin(), fb.end(),
                                        [](char x, char y) { return Weight(x) < Weight(y); });
}

}  // namespace kw
