#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kw {

// One zlib stream at the best compression, fed in parts and handed on in pieces as they fill,
// so that a file can be written while the rest is still compressed. The bytes are those
// compress2() makes of all the parts at once.
class Deflater {
public:
    using Sink = std::function<void(std::span<const uint8_t> packed)>;

    explicit Deflater(Sink sink);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void Add(std::span<const uint8_t> bytes);
    // Ends the stream and hands on what is left.
    void Finish();

private:
    void Run(std::span<const uint8_t> bytes, int flush);

    z_stream stream_{};
    std::vector<uint8_t> piece_;
    Sink sink_;
};

}  // namespace kw
