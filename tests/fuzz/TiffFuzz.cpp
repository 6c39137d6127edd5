// libFuzzer target for the TIFF reader (see DecoderFuzz.h).

#include "codecs/TiffDecoder.h"
#include "tests/fuzz/DecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kw::fuzz::CheckDecoder(kw::DecodeTiff, data, size);
}
