#pragma once

#include <vector>

#include "base/Bitmap24.h"

namespace kw {

struct TaskControl;

// How much each part of a picture draws the eye, on a small copy of it: every cell stands for
// a Factor x Factor block of the picture (the last row and column of cells may cover less).
// Detail, edges and colour saturation count; the level of the plain background is taken off,
// so a smooth background weighs nothing.
struct ImportanceMap {
    int Width = 0;
    int Height = 0;
    int Factor = 1;
    std::vector<float> Values;  // Width x Height, row by row, never negative

    float At(int x, int y) const { return Values[static_cast<size_t>(y) * Width + x]; }
};

// The map of a picture whose longer side is cut to about kImportanceSide cells.
inline constexpr int kImportanceSide = 384;
ImportanceMap MapImportance(const Bitmap24& picture, const TaskControl* control = nullptr);

}  // namespace kw
