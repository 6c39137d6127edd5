// libFuzzer target for the catalogue reader: whatever the text, its lines split, sort and index
// without failing, the IDs come out ascending and every ID is found again by the binary search.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lines =
        kw::SplitCatalogueLines(std::string_view(reinterpret_cast<const char*>(data), size));
    kw::SortLines(lines);
    std::vector<std::string> upper;
    std::vector<int32_t> ids;
    kw::BuildIndex(lines, upper, ids);
    if (upper.size() != lines.size() || ids.size() != lines.size()) {
        std::abort();
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        if ((i > 0 && ids[i - 1] > ids[i]) || lines[i].empty()) {
            std::abort();
        }
        const int found = kw::FindIdIndex(ids, ids[i]);
        if (found < 0 || ids[static_cast<size_t>(found)] != ids[i]) {
            std::abort();
        }
    }
    return 0;
}
