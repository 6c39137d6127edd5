/*
 * Trims blanks and control bytes from the ends of a view, and gathers lines into views that point
 * into the caller's text.
 */
#include "base/TextLines.h"

namespace kw {
namespace {

bool IsBlank(char c) {
    // The unsigned cast keeps bytes above 127 from counting as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachTextLine(text, [&lines](std::string_view line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

}  // namespace kw
