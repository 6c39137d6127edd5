// libFuzzer target for the WebP reader (see DecoderFuzz.h).

#include "codecs/WebpDecoder.h"
#include "tests/fuzz/DecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kw::fuzz::CheckDecoder(kw::DecodeWebp, data, size);
}
