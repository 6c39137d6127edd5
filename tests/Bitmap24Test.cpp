#include "base/Bitmap24.h"

#include <gtest/gtest.h>

#include "base/Error.h"

namespace kw {
namespace {

TEST(Bitmap24, CopyRectClipsAgainstBothBitmaps) {
    Bitmap24 src(4, 4);
    src.Fill(1, 2, 3);
    Bitmap24 dst(3, 3);
    dst.CopyRect(src, -1, 0, 4, 4, 1, 1);
    // Source column -1 does not exist, so the copy starts one column further on both sides.
    EXPECT_EQ(dst.Row(1)[3 * 1], 0);
    EXPECT_EQ(dst.Row(1)[3 * 2], 1);
    EXPECT_EQ(dst.Row(2)[3 * 2 + 2], 3);
    EXPECT_EQ(dst.Row(0)[3 * 2], 0);
}

TEST(Bitmap24, RefusesAbsurdSizesWithoutAllocating) {
    EXPECT_THROW(Bitmap24(-1, 10), Error);
    EXPECT_THROW(Bitmap24(1 << 30, 1 << 30), Error);
    EXPECT_NO_THROW(Bitmap24(0, 5));
}

}  // namespace
}  // namespace kw
