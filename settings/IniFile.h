#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniDocument.h"

namespace kw {

// A settings file used as the Windows private-profile functions use theirs: every call reads
// the file afresh and every write goes to the file at once, so short-lived objects of the same
// file never see stale values. A write replaces the file as a whole (temporary file and
// rename): a failed write leaves the previous file intact. A file that is missing, unreadable
// or damaged reads as defaults; writing over a file that exists but cannot be read, or is no
// settings file at all (NUL bytes, or text without a single section), is refused rather than
// losing it.
class IniFile {
public:
    // Larger files are not settings files; they read as empty.
    static constexpr uint64_t kMaxBytes = 4u << 20;

    explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& Path() const { return path_; }
    bool Exists() const;
    // Creates an empty file (and its folder) unless the file exists; false when that fails.
    bool CreateIfMissing() const;

    // The whole file as it is now; empty when it cannot be read.
    IniDocument Load() const;
    // The same, but nothing when the file is absent, and kw::Error when it exists but cannot be
    // read (a folder or a FIFO included) or is no settings file, for a caller that is about to
    // replace it. An empty file, or one of blanks only, is a settings file without values.
    std::optional<IniDocument> LoadExisting() const;

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    std::optional<int64_t> FindInteger(std::string_view section, std::string_view key) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSection(std::string_view section) const;

    // Each throws kw::Error when the file cannot be written; the file is then unchanged.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);
    // Several edits that reach the file together, as one replacement.
    void Update(const std::function<void(IniDocument&)>& edit);

private:
    std::filesystem::path path_;
};

}  // namespace kw
