/*
 * Keeps an INI text as its lines, so that reads and edits leave comments, order, blank lines, BOM
 * and line ending as they were. Parse splits the text and Serialize joins it again. The Read and
 * Find methods look keys up through a case-folded index that Indexed builds lazily from lines_.
 * The edit methods validate names, change lines_ and call Changed() because the index holds line
 * numbers. For a section or key that occurs twice, the first occurrence is the one read and
 * overwritten.
 */
#include "settings/IniDocument.h"

#include <charconv>
#include <limits>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "settings/TextCase.h"

namespace kw {
namespace {

// No '\n': lines are already split on it when these are used.
constexpr std::string_view kBlanks = " \t\r\f\v";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::optional<std::string_view> SectionOf(std::string_view line) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') {
        return std::nullopt;
    }
    const std::string_view inner = t.substr(1);
    // "[ Colors ] x" gives "Colors", and a header without ']' takes the rest of the line as its
    // name.
    return Trim(inner.substr(0, inner.find(']')));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> KeyOf(std::string_view line) {
    const std::string_view t = Trim(line);
    // Comment lines (';' or '#') and headers are not keys. A matching pair of outer quotes is
    // stripped, so `Name = "a b"` reads as `a b`.
    if (t.empty() || t.front() == '[' || t.front() == ';' || t.front() == '#') {
        return std::nullopt;
    }
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        return std::nullopt;
    }
    const std::string_view key = Trim(t.substr(0, eq));
    if (key.empty()) {
        return std::nullopt;
    }
    std::string_view value = Trim(t.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return KeyLine{key, value};
}

void CheckName(std::string_view name, std::string_view forbidden) {
    const bool bad = name.empty() || Trim(name) != name ||
                     name.find_first_of(forbidden) != std::string_view::npos ||
                     name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    if (bad) {
        throw Error("Недопустимое имя в файле настроек: \"" + std::string(name) + "\"");
    }
}

// Keeps a value on one line and makes it read back unchanged. Line breaks and NULs become spaces.
// A value that KeyOf would trim or unquote is wrapped in quotes: " x" is stored as "\" x\"", and
// KeyOf returns " x".
std::string StoredValue(std::string_view value) {
    std::string out(value);
    for (char& c : out) {
        if (c == '\r' || c == '\n' || c == '\0') {
            c = ' ';
        }
    }
    const bool outerBlank = !out.empty() && (kBlanks.find(out.front()) != std::string_view::npos ||
                                             kBlanks.find(out.back()) != std::string_view::npos);
    const bool outerQuotes =
        out.size() >= 2 && (out.front() == '"' || out.front() == '\'') && out.back() == out.front();
    return (outerBlank || outerQuotes) ? '"' + out + '"' : out;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    if (text.starts_with(kBom)) {
        doc.bom_ = true;
        text.remove_prefix(kBom.size());
    }
    // The ending is taken from the first line break only; mixed endings come out uniform on
    // Serialize.
    const size_t firstBreak = text.find('\n');
    if (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r') {
        doc.eol_ = "\r\n";
    }
    // "a\nb\n" gives the lines "a" and "b"; since Serialize ends every line, the text comes back
    // byte for byte.
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        doc.lines_.emplace_back(line);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    }
    return doc;
}

std::string IniDocument::Serialize() const {
    std::string out = bom_ ? std::string(kBom) : std::string();
    for (const std::string& line : lines_) {
        out += line;
        out += eol_;
    }
    return out;
}

// Maps each folded section name to its line range and each folded key to its line. Keys before the
// first header are not indexed.
const IniDocument::Index& IniDocument::Indexed() const {
    if (index_) {
        return *index_;
    }
    Index index;
    std::unordered_map<std::string, size_t>* keys = nullptr;  // of a first section, else none
    Range* range = nullptr;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (const auto name = SectionOf(lines_[i])) {
            if (range) {
                range->end = i;
            }
            const auto [it, fresh] = index.sections.try_emplace(FoldCase(*name), Range{i, i + 1});
            // A repeated header closes the first range and leaves range and keys null, so keys
            // under the repeat are never indexed. keys[it->first] gives even a section without
            // keys its own map.
            range = fresh ? &it->second : nullptr;
            keys = fresh ? &index.keys[it->first] : nullptr;
        } else if (const auto kv = KeyOf(lines_[i]); kv && keys) {
            // try_emplace keeps the first line of a key repeated within the section.
            keys->try_emplace(FoldCase(kv->key), i);
        }
    }
    if (range) {
        range->end = lines_.size();
    }
    index_ = std::move(index);
    return *index_;
}

std::optional<IniDocument::Range> IniDocument::FindSection(std::string_view section) const {
    const Index& index = Indexed();
    const auto it = index.sections.find(FoldCase(section));
    return it == index.sections.end() ? std::nullopt : std::optional<Range>(it->second);
}

std::optional<size_t> IniDocument::FindKeyLine(std::string_view section,
                                               std::string_view key) const {
    const Index& index = Indexed();
    const auto keys = index.keys.find(FoldCase(section));
    if (keys == index.keys.end()) {
        return std::nullopt;
    }
    const auto it = keys->second.find(FoldCase(key));
    return it == keys->second.end() ? std::nullopt : std::optional<size_t>(it->second);
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    const auto line = FindKeyLine(section, key);
    if (!line) {
        return std::nullopt;
    }
    // The index records only lines where KeyOf succeeded, so the dereference holds while the index
    // is current.
    return std::string(KeyOf(lines_[*line])->value);
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    const auto value = Find(section, key);
    // Values that are not valid UTF-8 or that hold a NUL read as the default.
    if (!value || !cp1251::IsValidUtf8(*value) || value->find('\0') != std::string::npos) {
        return std::string(defaultValue);
    }
    return *value;
}

int IniDocument::ReadInteger(std::string_view section, std::string_view key,
                             int defaultValue) const {
    const std::optional<int64_t> value = FindInteger(section, key);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(*value);
}

std::optional<int64_t> IniDocument::FindInteger(std::string_view section,
                                                std::string_view key) const {
    const auto value = Find(section, key);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    std::string_view digits = *value;
    // from_chars takes no '+', so one is stripped here; "+-5" and a bare "+" are rejected.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-') {
            return std::nullopt;
        }
    }
    int64_t result = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
    // Trailing bytes, as in "12a", or no digits at all make the value missing.
    if (end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    // from_chars consumes the whole digit run even when it overflows, so "99999999999999999999"
    // passes the end check and clamps to the int64 maximum. ReadInteger then falls back to its
    // default.
    if (ec == std::errc::result_out_of_range) {
        return digits.front() == '-' ? std::numeric_limits<int64_t>::min()
                                     : std::numeric_limits<int64_t>::max();
    }
    return ec == std::errc() ? std::optional(result) : std::nullopt;
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key,
                           bool defaultValue) const {
    // Any nonzero integer is true ("2" included); a missing or non-numeric value gives the
    // default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniDocument::SectionExists(std::string_view section) const {
    return FindSection(section).has_value();
}

bool IniDocument::HasSection() const {
    return !Indexed().sections.empty();
}

bool IniDocument::ValueExists(std::string_view section, std::string_view key) const {
    return Find(section, key).has_value();
}

std::vector<std::string> IniDocument::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    const auto range = FindSection(section);
    if (!range) {
        return keys;
    }
    for (size_t i = range->header + 1; i < range->end; ++i) {
        const auto kv = KeyOf(lines_[i]);
        // Only the first occurrence of each key is listed, in file order, spelled as in the file.
        if (kv && FindKeyLine(section, kv->key) == i) {
            keys.emplace_back(kv->key);
        }
    }
    return keys;
}

void IniDocument::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    // Names are checked before anything changes, so a throw leaves the document as it was.
    CheckName(section, "[]");
    CheckName(key, "=;#[");
    std::string line = std::string(key) + '=' + StoredValue(value);
    // Both lookups read the index, so they run before Changed().
    const auto range = FindSection(section);
    const auto existing = FindKeyLine(section, key);
    Changed();
    if (!range) {
        if (!lines_.empty() && !Trim(lines_.back()).empty()) {
            lines_.emplace_back();
        }
        lines_.push_back('[' + std::string(section) + ']');
        lines_.push_back(std::move(line));
    } else if (existing) {
        lines_[*existing] = std::move(line);
    } else {
        // After the section's last non-blank line, so that blank lines between sections stay.
        size_t at = range->end;
        while (at > range->header + 1 && Trim(lines_[at - 1]).empty()) {
            --at;
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    }
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniDocument::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

// Removes every occurrence of the key, but only inside the first section of that name.
void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const auto range = FindSection(section);
    if (!range) {
        return;
    }
    const std::string folded = FoldCase(key);
    std::vector<std::string> kept;
    kept.reserve(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i) {
        const bool inRange = i > range->header && i < range->end;
        const auto kv = inRange ? KeyOf(lines_[i]) : std::nullopt;
        if (!kv || FoldCase(kv->key) != folded) {
            kept.push_back(std::move(lines_[i]));
        }
    }
    lines_ = std::move(kept);
    Changed();
}

// Removes every section of that name, repeats included, each from its header up to the next
// header.
void IniDocument::EraseSection(std::string_view section) {
    const std::string folded = FoldCase(section);
    std::vector<std::string> kept;
    kept.reserve(lines_.size());
    bool erasing = false;
    for (std::string& line : lines_) {
        if (const auto name = SectionOf(line)) {
            erasing = FoldCase(*name) == folded;
        }
        if (!erasing) {
            kept.push_back(std::move(line));
        }
    }
    lines_ = std::move(kept);
    Changed();
}

}  // namespace kw
