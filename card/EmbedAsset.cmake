# Writes one asset file as a C++ byte array, run at build time:
#   cmake -DINPUT=<asset file> -DOUTPUT=<.cpp> -DSYMBOL=<variable name> -P EmbedAsset.cmake
# The variable is a std::span over the bytes in namespace kw::embedded.

if(NOT EXISTS "${INPUT}")
    message(FATAL_ERROR "Template asset missing: ${INPUT}")
endif()
file(READ "${INPUT}" hex HEX)
if(hex STREQUAL "")
    message(FATAL_ERROR "Template asset is empty: ${INPUT}")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 row)  # CMake's regular expressions know no {n}
string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")

set(content "// Generated from ${INPUT} by EmbedAsset.cmake; do not edit.
#include <cstdint>
#include <span>

namespace kw::embedded {
namespace {
constexpr uint8_t kBytes[] = {
    ${bytes}
};
}  // namespace
extern const std::span<const uint8_t> ${SYMBOL};
constinit const std::span<const uint8_t> ${SYMBOL}{kBytes};
}  // namespace kw::embedded
")
# Write beside and rename, so that an interrupted run never leaves half a source behind.
file(WRITE "${OUTPUT}.part" "${content}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
