#pragma once

#include "editing/ResizeMethod.h"

namespace kw {

// What the resize dialog starts from and what it gives back: the size in pixels (at the start
// the picture's own size, which the dialog shows as 100 %), the resize method, and whether
// width and height keep their proportion.
struct ResizeRequest {
    int Width = 0;
    int Height = 0;
    ResizeMethod Method = ResizeMethod::Lanczos3;
    bool Linked = true;
};

}  // namespace kw
