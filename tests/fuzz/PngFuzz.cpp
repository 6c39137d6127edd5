// libFuzzer target for the PNG reader (see DecoderFuzz.h).

#include "codecs/PngDecoder.h"
#include "tests/fuzz/DecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kw::fuzz::CheckDecoder(kw::DecodePng, data, size);
}
