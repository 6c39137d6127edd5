#include "base/PixelBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace kw {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// From here on a buffer gets its own mapping; below it huge pages would not pay.
constexpr size_t kMapFrom = size_t{4} << 20;
// Below this, small pages cost less than a huge page even for memory used over and over.
constexpr size_t kHugePagesFrom = size_t{256} << 10;

size_t RoundUp(size_t n, size_t step) {
    return (n + step - 1) / step * step;
}

}  // namespace

void PixelMemoryRelease::operator()(uint8_t* memory) const {
    if (mappedBytes != 0) {
        munmap(memory, mappedBytes);
    } else {
        std::free(memory);
    }
}

PixelBuffer::PixelBuffer(const PixelBuffer& other) {
    ResizeForOverwrite(other.size_);
    if (size_ != 0) {
        std::memcpy(data(), other.data(), size_);
    }
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : memory_(std::move(other.memory_)), size_(other.size_), capacity_(other.capacity_) {
    other.size_ = 0;
    other.capacity_ = 0;
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this != &other) {
        ResizeForOverwrite(other.size_);
        if (size_ != 0) {
            std::memcpy(data(), other.data(), size_);
        }
    }
    return *this;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        memory_ = std::move(other.memory_);
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.size_ = 0;
        other.capacity_ = 0;
    }
    return *this;
}

void PixelBuffer::Assign(size_t size, uint8_t value) {
    ResizeForOverwrite(size);
    if (size_ != 0) {
        std::memset(data(), value, size_);
    }
}

void PixelBuffer::ResizeForOverwrite(size_t size) {
    // Memory that is already there is reused unless it is far bigger than needed.
    if (size <= capacity_ && size >= capacity_ / 2) {
        size_ = size;
        return;
    }
    memory_.reset();
    size_ = 0;
    capacity_ = 0;
    if (size == 0) {
        return;
    }
    if (size < kMapFrom) {
        void* heap = std::malloc(size);
        if (heap == nullptr) {
            throw std::bad_alloc();
        }
        memory_ = std::unique_ptr<uint8_t[], PixelMemoryRelease>(static_cast<uint8_t*>(heap));
        size_ = capacity_ = size;
        return;
    }
    MapHugePages(size);
}

void PixelBuffer::ResizeOnHugePages(size_t size) {
    // Clearing a huge page costs what the faults of some twenty small ones do.
    if (size < kHugePagesFrom) {
        ResizeForOverwrite(size);
        return;
    }
    memory_.reset();
    size_ = 0;
    capacity_ = 0;
    if (size != 0) {
        MapHugePages(size);
    }
}

void PixelBuffer::MapHugePages(size_t size) {
    // Map one huge page more than needed and give back the ends, so that the buffer starts on
    // a huge-page boundary.
    const size_t bytes = RoundUp(size, kHugePage);
    void* mapped = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    auto* const start = static_cast<uint8_t*>(mapped);
    auto* const aligned =
        reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(start), kHugePage));
    const size_t head = static_cast<size_t>(aligned - start);
    if (head != 0) {
        munmap(start, head);
    }
    if (kHugePage - head != 0) {
        munmap(aligned + bytes, kHugePage - head);
    }
    // Only advice: where huge pages are off this changes nothing.
    madvise(aligned, bytes, MADV_HUGEPAGE);
    memory_ = std::unique_ptr<uint8_t[], PixelMemoryRelease>(aligned, PixelMemoryRelease{bytes});
    size_ = size;
    capacity_ = bytes;
}

bool PixelBuffer::operator==(const PixelBuffer& other) const {
    return size_ == other.size_ && (size_ == 0 || std::memcmp(data(), other.data(), size_) == 0);
}

}  // namespace kw
