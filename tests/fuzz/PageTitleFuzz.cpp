// libFuzzer target for the catalogue page's title reader: whatever the page, a title is either
// found or not, and its entities decode without failing or growing the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/GamePageTitle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> title = kw::ExtractGameTitle(page);
    const std::string decoded = kw::DecodeTitleEntities(std::string(page));
    if ((title && title->size() > size) || decoded.size() > size) {
        std::abort();
    }
    return 0;
}
