#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kw {

// Where two records of the same length differ, kept as runs of the bytes before and after, so
// that either can be made again from the other. A record that differs in a few bytes costs a
// few bytes.
class ByteChanges {
public:
    ByteChanges() = default;
    // Records of more than 65535 bytes or of different lengths are not taken (std::logic_error).
    ByteChanges(std::span<const uint8_t> before, std::span<const uint8_t> after);

    bool Empty() const { return runs_.empty(); }
    // Turns the record from after into before, or back.
    void Undo(std::span<uint8_t> record) const { Apply(record, false); }
    void Redo(std::span<uint8_t> record) const { Apply(record, true); }
    size_t MemoryBytes() const { return runs_.capacity(); }

private:
    void Apply(std::span<uint8_t> record, bool after) const;

    // Each run: offset and length (16 bits each, little-endian), the bytes before, the bytes after.
    std::vector<uint8_t> runs_;
};

}  // namespace kw
