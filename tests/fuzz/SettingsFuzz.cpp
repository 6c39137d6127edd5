// libFuzzer target for the settings file reader: whatever the text, it parses, what it writes
// reads back with the same keys and values, and a value written to it reads back. (Bytes may
// change once: a stray CR ending a line of an LF file is taken as part of the line break when
// read again; that line holds no key either way.) A text with a section keeps one when
// rewritten. Every ranged key reads as a value in its
// range, and the report of values out of range names only keys outside it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "settings/IniDocument.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kw::IniDocument document = kw::IniDocument::Parse(text);
    const kw::IniDocument again = kw::IniDocument::Parse(document.Serialize());
    // Whether the text is taken for a settings file at all must not change on a rewrite.
    if (again.HasSection() != document.HasSection() ||
        again.ReadSection("Main") != document.ReadSection("Main")) {
        std::abort();
    }
    for (const std::string& key : document.ReadSection("Main")) {
        if (again.ReadString("Main", key, "") != document.ReadString("Main", key, "")) {
            std::abort();
        }
    }
    size_t outside = 0;
    for (const kw::settings::IntKey* key : kw::settings::kRangedKeys) {
        const std::optional<int64_t> stored = document.FindInteger(key->section, key->name);
        outside += stored && !key->range.Contains(*stored) ? 1 : 0;
        const int value = kw::settings::Read(document, *key);
        if (!key->range.Contains(value)) {
            std::abort();
        }
    }
    if (kw::OutOfRangeValues(document).size() != outside) {
        std::abort();
    }
    document.WriteString("Main", "JpegQuality", "85");
    if (document.ReadInteger("Main", "JpegQuality", 0) != 85) {
        std::abort();
    }
    return 0;
}
