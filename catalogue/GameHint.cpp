#include "catalogue/GameHint.h"

#include "base/Cp1251.h"
#include "base/TextLines.h"

namespace kw {
namespace {

// The longest remainder a wrapped text carries on to its next line; anything beyond is lost.
constexpr size_t kWrapRemainderLimit = 4094;

// One left-to-right pass: four spaces become two, three become two.
std::string CollapseDoubleSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') {
            ++i;
        }
    }
    return out;
}

// Zero-based index of the last space among the first `limit` characters, or npos.
size_t LastSpaceWithin(std::string_view text, size_t limit) {
    return text.substr(0, limit).rfind(' ');
}

}  // namespace

const std::string& UnknownGameHint() {
    static const std::string text = cp1251::FromUtf8("Неизвестная игра  ");
    return text;
}

std::string FormatGameHint(std::string_view title, bool shorten) {
    std::string hint = std::string(title) + "  ";
    if (hint.size() < kHintWidth) {
        return hint;
    }
    if (!shorten) {
        return WrapText(hint, kHintWidth);
    }
    const size_t space = LastSpaceWithin(hint, kHintWidth);
    if (space == std::string::npos) {
        return hint;
    }
    return hint.substr(0, space) + "...  ";
}

std::string WrapText(std::string_view text, size_t width) {
    const std::string collapsed = CollapseDoubleSpaces(text);
    std::string_view rest = TrimBlanks(collapsed);
    std::string out;
    if (width == 0) {
        return out;
    }
    while (!rest.empty()) {
        if (rest.size() <= width) {
            out += rest;
            out += "\r\n";
            break;
        }
        const size_t space = LastSpaceWithin(rest, width);
        const size_t cut = space == std::string_view::npos ? width : space;
        const size_t next = space == std::string_view::npos ? width : space + 1;
        out += rest.substr(0, cut);
        out += "\r\n";
        rest = rest.substr(next, kWrapRemainderLimit);
    }
    return out;
}

}  // namespace kw
