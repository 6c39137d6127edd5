#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kw {

// The text of an INI file held in memory, read and edited as the Windows private-profile
// functions do: section and key names match without regard to case (Latin and Cyrillic
// letters), the first section and the first key of a name win, blanks around names and values
// do not count and a value in matching quotes loses them. Lines the reader does not understand
// (comments, garbage, keys outside a section) are kept as they stand when the text is edited.
class IniDocument {
public:
    IniDocument() = default;
    // Never fails: whatever cannot be read as a section or key line is kept but not used.
    static IniDocument Parse(std::string_view text);
    std::string Serialize() const;

    // The value as stored, or nothing when the key is absent.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // A value that is not valid UTF-8 or holds a NUL reads as the default.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Decimal text with an optional sign that fits 32 bits; anything else reads as the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // The same text as a number of any size, held to the 64-bit range, so that a value too
    // large for its key can be told from one that is no number; nothing for the rest.
    std::optional<int64_t> FindInteger(std::string_view section, std::string_view key) const;
    // Any non-zero integer is true; a value that is not an integer reads as the default.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    bool SectionExists(std::string_view section) const;
    // True when any line is a section header.
    bool HasSection() const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Names of the keys of the section, each once, in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;

    // Line breaks and NULs in a value become blanks, so a value cannot add lines to the file;
    // a value with outer blanks or outer quotes is quoted so that it reads back unchanged.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // Removes every line of the key in the section; an absent key is no error.
    void DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines.
    void EraseSection(std::string_view section);

private:
    struct Range {
        size_t header;  // index of the section's header line
        size_t end;     // one past its last line
    };
    // Built on the first look-up after a change, so that reading many keys of a huge file
    // stays linear: the first section of each folded name and the first line of each of its keys.
    struct Index {
        std::unordered_map<std::string, Range> sections;
        std::unordered_map<std::string, std::unordered_map<std::string, size_t>> keys;
    };
    const Index& Indexed() const;
    std::optional<Range> FindSection(std::string_view section) const;
    std::optional<size_t> FindKeyLine(std::string_view section, std::string_view key) const;
    void Changed() { index_.reset(); }

    std::vector<std::string> lines_;
    mutable std::optional<Index> index_;
    std::string eol_ = "\n";
    bool bom_ = false;
};

}  // namespace kw
