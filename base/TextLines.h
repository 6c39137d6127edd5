#pragma once

#include <string_view>
#include <vector>

namespace kw {

// Removes blanks and control characters (bytes up to the space) from both ends.
std::string_view TrimBlanks(std::string_view text);

// Calls visit(line) for each line of text, a line ending at CR LF, a lone CR or a lone LF; the
// ends are not part of the line. Stops early when visit returns false.
template <typename Visit>
void ForEachTextLine(std::string_view text, Visit&& visit) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (!visit(text.substr(start, end - start))) {
            return;
        }
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') {
            ++start;
        }
    }
}

// The lines of text as ForEachTextLine sees them; they point into text.
std::vector<std::string_view> SplitTextLines(std::string_view text);

}  // namespace kw
