/*
 * Finds the first trimmed line of a page head that starts with the title tag and takes the text
 * between its first two "//" marks. That text then has a fixed set of HTML entities replaced, one
 * entity at a time in kEntities order, and its control bytes turned into spaces.
 */
#include "catalogue/GamePageTitle.h"

#include <array>
#include <utility>

#include "base/TextLines.h"

namespace kw {
namespace {

bool StartsWithTitleTag(std::string_view line) {
    constexpr std::string_view kTag = "<TITLE>";
    if (line.size() < kTag.size()) {
        return false;
    }
    for (size_t i = 0; i < kTag.size(); ++i) {
        char c = line[i];
        // Only ASCII letters are folded, so the tag matches in any case while other bytes compare
        // as they are.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != kTag[i]) {
            return false;
        }
    }
    return true;
}

// The first line that begins with the title tag, trimmed.
std::optional<std::string_view> FindTitleLine(std::string_view page) {
    std::optional<std::string_view> found;
    ForEachTextLine(page, [&found](std::string_view line) {
        line = TrimBlanks(line);
        if (StartsWithTitleTag(line)) {
            found = line;
        }
        // The lambda's result says whether to go on; it turns false at the first match.
        return !found;
    });
    return found;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    size_t pos = 0;
    for (size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, pos)) {
        out.append(text, pos, hit - pos);
        out += to;
        pos = hit + from.size();
    }
    // With a non-empty pattern, pos moves past every hit, so 0 here means no hit and text is left
    // as it was.
    if (pos == 0) {
        return;
    }
    out.append(text, pos);
    text = std::move(out);
}

}  // namespace

std::string DecodeTitleEntities(std::string text) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kEntities = {{
        {"&nbsp;", " "},
        {"&copy;", "\xA9"},
        {"&reg;", "\xAE"},
        {"&trade;", "\x99"},
        {"&amp;", "&"},
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&quot;", "\""},
    }};
    // Order matters: "&amp;nbsp;" becomes "&nbsp;" and stays so, because &nbsp; was replaced
    // before &amp;.
    for (const auto& [entity, character] : kEntities) {
        ReplaceAll(text, entity, character);
    }
    return text;
}

std::optional<std::string> ExtractGameTitle(std::string_view page) {
    const std::optional<std::string_view> line = FindTitleLine(page);
    if (!line) {
        return std::nullopt;
    }
    const size_t first = line->find("//");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t second = line->find("//", first + 2);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    // Between "// " and " //": the blank after the first and the one before the second are
    // dropped whatever they are.
    const size_t start = first + 3;
    // For "// Game //", start points at G and the length is 4, giving "Game"; for "//x//", second
    // lies before start + 1 and the title is empty, which still counts as found.
    const std::string_view title =
        second >= start + 1 ? line->substr(start, second - start - 1) : std::string_view();
    std::string decoded = DecodeTitleEntities(std::string(title));
    for (char& c : decoded) {
        // The unsigned cast keeps bytes from 0x80 up, where Windows-1251 letters lie, out of the
        // replacement.
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7F') {
            c = ' ';
        }
    }
    return decoded;
}

}  // namespace kw
