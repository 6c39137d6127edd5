/*
 * Every call reads the settings file afresh into an IniDocument, and every edit writes the whole
 * file back; the object keeps nothing between calls but its path. Reads go through Load, which
 * turns any kw::Error into an empty document so that each getter returns its default. Writes go
 * through Update, which loads with LoadExisting, so a file that exists but cannot be read or is no
 * settings file stops the write before anything reaches the disk.
 */
#include "settings/IniFile.h"

#include <optional>
#include <span>
#include <string_view>

#include "base/Error.h"
#include "base/FileIo.h"

namespace kw {
bool IniFile::Exists() const {
    // With the error_code overload, a failed check reads as false instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(path_, ec);
}

bool IniFile::CreateIfMissing() const {
    if (Exists()) {
        return true;
    }
    std::error_code ec;
    // A bare file name has no parent folder. A failure here is not reported; the write below then
    // fails and returns false.
    if (path_.has_parent_path()) {
        std::filesystem::create_directories(path_.parent_path(), ec);
    }
    try {
        // The new file is written with no bytes, which CheckSettingsText accepts as a settings
        // file without values.
        WriteFileAtomically(path_, {});
    } catch (const Error&) {
        return false;
    }
    return true;
}

namespace {

// A file of another kind (a picture, random bytes, a text without sections) named as the
// settings file is not taken for one: read as settings, the next write would add INI text to it.
void CheckSettingsText(const std::filesystem::path& path, std::string_view text,
                       const IniDocument& doc) {
    // Each refusal throws, so the checks after it run only when the earlier ones pass.
    const auto refuse = [&path](const char* why) {
        throw Error("Файл \"" + path.string() + "\" не похож на файл настроек: " + why);
    };
    if (text.find('\0') != std::string_view::npos) {
        refuse("в нём есть нулевые байты");
    }
    // An empty file is a fresh settings file; so is one of blanks only, a UTF-8 mark aside.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // The mark is dropped only for this blank test. For example, text made only of a UTF-8 mark
    // and "\r\n" passes, while "hello" without any [section] is refused.
    if (!doc.HasSection() && text.find_first_not_of(" \t\r\n\f\v") != std::string_view::npos) {
        refuse("в нём нет ни одного раздела [...]");
    }
}

}  // namespace

std::optional<IniDocument> IniFile::LoadExisting() const {
    std::error_code ec;
    // Only a definite not-found counts as absent. Any other outcome goes on to the read, so an
    // existing path that cannot be read is not mistaken for a missing one.
    if (std::filesystem::status(path_, ec).type() == std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes = ReadFileBytes(path_, kMaxBytes);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    IniDocument doc = IniDocument::Parse(text);
    CheckSettingsText(path_, text, doc);
    return doc;
}

IniDocument IniFile::Load() const {
    try {
        // A missing file and any kw::Error both give an empty document.
        return LoadExisting().value_or(IniDocument());
    } catch (const Error&) {
        return {};
    }
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    return Load().ReadString(section, key, defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    return Load().ReadInteger(section, key, defaultValue);
}

std::optional<int64_t> IniFile::FindInteger(std::string_view section, std::string_view key) const {
    return Load().FindInteger(section, key);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return Load().ReadBool(section, key, defaultValue);
}

bool IniFile::SectionExists(std::string_view section) const {
    return Load().SectionExists(section);
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return Load().ValueExists(section, key);
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    return Load().ReadSection(section);
}

void IniFile::Update(const std::function<void(IniDocument&)>& edit) {
    // This is LoadExisting and not Load: an error propagates before edit runs, so an unreadable or
    // foreign file is never replaced by a document rebuilt from nothing.
    IniDocument doc = LoadExisting().value_or(IniDocument());
    edit(doc);
    const std::string text = doc.Serialize();
    WriteFileAtomically(path_,
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Update([&](IniDocument& doc) { doc.WriteString(section, key, value); });
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    Update([&](IniDocument& doc) { doc.WriteInteger(section, key, value); });
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    Update([&](IniDocument& doc) { doc.WriteBool(section, key, value); });
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    Update([&](IniDocument& doc) { doc.DeleteKey(section, key); });
}

void IniFile::EraseSection(std::string_view section) {
    Update([&](IniDocument& doc) { doc.EraseSection(section); });
}

}  // namespace kw
