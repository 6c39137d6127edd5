#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kw {

// Gives back memory of a PixelBuffer: a mapping of mappedBytes, or heap memory when that is 0.
struct PixelMemoryRelease {
    size_t mappedBytes = 0;
    void operator()(uint8_t* memory) const;
};

// Owned pixel memory. Unlike a std::vector it can be sized without writing every byte, for
// producers that overwrite all of it anyway: a camera picture is tens of megabytes, and
// clearing it first costs a full pass and a page fault per 4 KiB page. Big buffers are mapped
// on 2 MiB boundaries and offered to the kernel for transparent huge pages.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    ~PixelBuffer() = default;

    uint8_t* data() { return memory_.get(); }
    const uint8_t* data() const { return memory_.get(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Resizes to size bytes, all set to value.
    void Assign(size_t size, uint8_t value);
    // Resizes to size bytes whose values are undefined until the caller writes them.
    void ResizeForOverwrite(size_t size);
    // The same on memory of its own in huge pages from a quarter of a megabyte on, where
    // ResizeForOverwrite would take small ones: for working memory that is used over and over,
    // whose small pages' faults cost more than clearing the rest of a huge page.
    void ResizeOnHugePages(size_t size);

    bool operator==(const PixelBuffer& other) const;

private:
    void MapHugePages(size_t size);

    std::unique_ptr<uint8_t[], PixelMemoryRelease> memory_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace kw
