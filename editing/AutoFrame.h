#pragma once

#include "base/Bitmap24.h"
#include "editing/ResizeMethod.h"

namespace kw {

struct TaskControl;

// Where a card goes on a picture when the program places it by itself: the size the picture is
// resized to and the top-left corner of the 126 x 168 crop in the resized picture.
struct AutoFrame {
    int Width = 0;
    int Height = 0;
    int X = 0;
    int Y = 0;
};

// Finds the most interesting region of the picture (edges, colour and detail against a smooth
// background) and the size that makes that region fill the card. The same picture always gives
// the same frame. Throws kw::Error for an empty picture, and Cancelled when the control asks.
AutoFrame FindAutoFrame(const Bitmap24& picture, const TaskControl* control = nullptr);

// The 126 x 168 crop that resizing the picture to the frame's size with `method` and cutting it
// at the frame's corner gives, byte for byte. The filtered methods compute only the crop's
// pixels. Throws kw::Error for an empty picture, an unknown method or a frame whose crop does
// not lie within its size, and Cancelled when the control asks.
Bitmap24 AutoFramedCrop(const Bitmap24& picture, const AutoFrame& frame, ResizeMethod method,
                        const TaskControl* control = nullptr);

}  // namespace kw
