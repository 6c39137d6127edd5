/*
 * Records the differing byte runs between two records of equal length in one flat buffer, so that
 * either record can be restored from the other in place.
 */
#include "gallery/ByteChanges.h"

#include <algorithm>
#include <stdexcept>

namespace kw {
namespace {

// The size of each run's header: a 16-bit offset and a 16-bit length.
constexpr size_t kHeader = 4;
// Joining two runs across a gap this short costs no more than a second header.
constexpr size_t kJoinGap = 2;

void Put16(std::vector<uint8_t>& out, size_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

size_t Get16(const uint8_t* at) {
    return static_cast<size_t>(at[0]) | (static_cast<size_t>(at[1]) << 8);
}

}  // namespace

ByteChanges::ByteChanges(std::span<const uint8_t> before, std::span<const uint8_t> after) {
    // The 0xFFFF cap keeps every offset and length within the 16-bit header fields.
    if (before.size() != after.size() || before.size() > 0xFFFF) {
        throw std::logic_error("ByteChanges: records of different or too large sizes");
    }
    const size_t size = before.size();
    size_t i = 0;
    while (i < size) {
        if (before[i] == after[i]) {
            ++i;
            continue;
        }
        const size_t start = i;
        size_t end = i + 1;  // one past the last differing byte of the run
        // A run grows while another differing byte lies within kJoinGap equal bytes of its end. If
        // bytes 10 and 13 differ, they form one run from 10 of length 4, costing 4 + 8 = 12 bytes,
        // the same as two runs of 6.
        for (size_t j = end; j < size && j <= end + kJoinGap; ++j) {
            if (before[j] != after[j]) {
                end = j + 1;
            }
        }
        Put16(runs_, start);
        Put16(runs_, end - start);
        runs_.insert(runs_.end(), before.begin() + start, before.begin() + end);
        runs_.insert(runs_.end(), after.begin() + start, after.begin() + end);
        i = end;
    }
    // Trimming the spare capacity keeps MemoryBytes close to the stored size.
    runs_.shrink_to_fit();
}

// record must have the length of the records the changes were built from, since the offsets are
// not checked.
void ByteChanges::Apply(std::span<uint8_t> record, bool after) const {
    const uint8_t* at = runs_.data();
    const uint8_t* const end = at + runs_.size();
    while (at < end) {
        const size_t offset = Get16(at);
        const size_t length = Get16(at + 2);
        // Each run stores its before bytes first and its after bytes next, so `after` skips one
        // length ahead.
        const uint8_t* bytes = at + kHeader + (after ? length : 0);
        std::copy(bytes, bytes + length, record.begin() + static_cast<std::ptrdiff_t>(offset));
        at += kHeader + 2 * length;
    }
}

}  // namespace kw
