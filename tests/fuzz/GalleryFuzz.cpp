// libFuzzer target for the gallery file reader. The first byte chooses what the rest is: 0 a
// whole file as it lies on disk, 1 the decompressed body, which is packed here so that the
// fuzzer reaches the record parser instead of stopping at zlib's checksum. Whatever the bytes,
// reading either throws kw::Error or gives a gallery that writes and reads back the same.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "base/Error.h"
#include "gallery/GalleryFile.h"

namespace {

// Packed into one buffer kept from run to run: a fresh quarter megabyte each time, mapped and
// filled anew under the sanitizers, cost more than packing it at the fastest level.
std::span<const uint8_t> PackBody(std::span<const uint8_t> body) {
    static std::vector<uint8_t> file;
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    file.resize(5 + size);
    std::memcpy(file.data(), "PXK01", 5);
    compress2(file.data() + 5, &size, body.data(), static_cast<uLong>(body.size()), 1);
    return std::span(file).first(5 + size);
}

bool SameContent(const kw::Gallery& a, const kw::Gallery& b) {
    if (!(a.Params() == b.Params()) || !(a.DescriptionArea() == b.DescriptionArea())) {
        return false;
    }
    for (int i = 0; i < kw::Gallery::kPlaces; ++i) {
        const kw::GalleryPlace& x = a.Place(i);
        const kw::GalleryPlace& y = b.Place(i);
        if (!(x.Data() == y.Data())) {
            return false;
        }
        if (x.Used() && !(x.Picture().SamePixels(y.Picture()) &&
                          x.Picture().Format() == y.Picture().Format())) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const uint8_t> rest(data + 1, size - 1);
    const std::span<const uint8_t> file = data[0] == 1 ? PackBody(rest) : rest;
    std::optional<kw::Gallery> first;  // not built empty first: 99 places are not free here
    try {
        first.emplace(kw::DecodeGallery(file));
    } catch (const kw::Error&) {
        return 0;
    }
    const kw::Gallery second = kw::DecodeGallery(kw::EncodeGallery(*first));
    if (!SameContent(*first, second)) {
        std::abort();
    }
    return 0;
}
