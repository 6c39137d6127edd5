// libFuzzer target for the settings file reader: whatever the text, it parses, writes out text
// that parses to the same text again, and a value written to it reads back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kw::IniDocument document = kw::IniDocument::Parse(text);
    const std::string written = document.Serialize();
    if (kw::IniDocument::Parse(written).Serialize() != written) {
        std::abort();
    }
    for (const std::string& key : document.ReadSection("Main")) {
        document.ReadInteger("Main", key, 0);
    }
    document.WriteString("Main", "JpegQuality", "85");
    if (document.ReadInteger("Main", "JpegQuality", 0) != 85) {
        std::abort();
    }
    return 0;
}
