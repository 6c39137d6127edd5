// libFuzzer target for the GIF reader (see DecoderFuzz.h).

#include "codecs/GifDecoder.h"
#include "tests/fuzz/DecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kw::fuzz::CheckDecoder(kw::DecodeGif, data, size);
}
