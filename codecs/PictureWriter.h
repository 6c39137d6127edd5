#pragma once

#include <cstddef>
#include <cstdint>

namespace kw {

// A picture file written a band of rows at a time, top row first, that replaces its target
// only on Commit(); a writer dropped before that leaves the target as it was.
class PictureWriter {
public:
    virtual ~PictureWriter() = default;
    // The next count rows, from rows `stride` bytes apart.
    virtual void WriteRows(int count, const uint8_t* rows, size_t stride) = 0;
    virtual void Commit() = 0;
};

}  // namespace kw
