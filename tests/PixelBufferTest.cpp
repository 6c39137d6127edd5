/*
 * Checks PixelBuffer storage at sizes on both sides of the 4 MiB point where, by the test's own
 * comment, buffers become mapped and huge-page aligned. The first test makes sure copies and moves
 * keep contents apart. The second makes sure Assign reuses memory it already holds and still
 * overwrites old bytes. The last test makes sure Bitmap24's ForOverwrite and SetSize leave no
 * stale pixels and reject bad sizes.
 */
#include "base/PixelBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/Bitmap24.h"
#include "base/Error.h"

namespace kw {
namespace {

// True when every byte in [data, data + size) equals value; for an empty buffer std::all_of
// returns true.
bool AllBytes(const PixelBuffer& buffer, uint8_t value) {
    return std::all_of(buffer.data(), buffer.data() + buffer.size(),
                       [value](uint8_t b) { return b == value; });
}

// Heap and mapped buffers (from 4 MiB, huge-page aligned) must copy and move alike.
TEST(PixelBuffer, CopiesAndMovesOnHeapAndMapped) {
    // 0 and 1 are the edge sizes, 1000 is a small heap size, and 5 << 20 (5 MiB) is past the 4 MiB
    // mapped threshold.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{1000}, size_t{5} << 20}) {
        SCOPED_TRACE(size);
        PixelBuffer original;
        original.Assign(size, 7);
        ASSERT_EQ(original.size(), size);
        EXPECT_TRUE(AllBytes(original, 7));
        if (size >= (size_t{4} << 20)) {
            // 2 << 20 is 2 MiB, the huge-page size the alignment is checked against.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(original.data()) % (size_t{2} << 20), 0u);
        }

        PixelBuffer copy = original;
        EXPECT_EQ(copy, original);
        if (size != 0) {
            // Writing the last byte of the copy and reading the original shows the two don't share
            // storage.
            copy.data()[size - 1] = 8;
            EXPECT_FALSE(copy == original);
            EXPECT_EQ(original.data()[size - 1], 7);
        }

        PixelBuffer assigned;
        // Gives the target a different size and value first, so copy-assignment must replace both.
        assigned.Assign(3, 1);
        assigned = original;
        EXPECT_EQ(assigned, original);

        PixelBuffer moved = std::move(copy);
        EXPECT_EQ(moved.size(), size);
        // The moved-from buffer must be left empty, not holding a second view of the bytes.
        EXPECT_TRUE(copy.empty());
        moved = std::move(assigned);
        EXPECT_EQ(moved, original);
    }
}

// Memory kept for reuse still holds the old bytes: clearing must not trust it to be zero.
TEST(PixelBuffer, ReusedMemoryIsClearedByAssign) {
    // One size on each side of the 4 MiB threshold; 6 MiB minus a quarter is 4.5 MiB, still above
    // it.
    for (const size_t size : {size_t{4096}, size_t{6} << 20}) {
        SCOPED_TRACE(size);
        PixelBuffer buffer;
        buffer.ResizeForOverwrite(size);
        // 0xAB makes any stale byte visible to the zero check.
        std::memset(buffer.data(), 0xAB, size);
        const uint8_t* const before = buffer.data();
        // Shrinking by a quarter (4096 to 3072) fits in the held memory, so the pointer must stay
        // the same.
        buffer.Assign(size - size / 4, 0);
        EXPECT_EQ(buffer.data(), before);
        EXPECT_EQ(buffer.size(), size - size / 4);
        EXPECT_TRUE(AllBytes(buffer, 0));
    }
}

TEST(PixelBuffer, Bitmap24SetSizeClearsWhatForOverwriteLeft) {
    Bitmap24 picture = Bitmap24::ForOverwrite(5, 4);
    ASSERT_EQ(picture.ByteSize(), 5u * 4 * 3);
    picture.Fill(9, 8, 7);
    // After Fill, the shrink must leave the same pixels as a newly built 4x4 bitmap, so no 9, 8, 7
    // bytes survive.
    picture.SetSize(4, 4);
    EXPECT_TRUE(picture.SamePixels(Bitmap24(4, 4)));
    EXPECT_THROW(Bitmap24::ForOverwrite(-1, 3), Error);
    // A negative width and a size of 2^30 x 2^30 x 3 bytes must both throw Error.
    EXPECT_THROW(Bitmap24::ForOverwrite(1 << 30, 1 << 30), Error);
}

}  // namespace
}  // namespace kw
