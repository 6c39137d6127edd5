#pragma once

#include "base/Bitmap24.h"

namespace kw {

struct TaskControl;

// The picture behind the brightness/contrast dialog: a private copy of the picture as it was
// when the dialog opened, and its adjusted form. Every adjustment starts from that copy, so
// moving a slider back gives the earlier preview exactly.
class BrightContrastPreview {
public:
    // Unadjusted := a copy of the picture.
    void SetPicture(const Bitmap24& picture);
    const Bitmap24& Unadjusted() const { return unadjusted_; }

    // Brightness, then contrast (each -100..100), applied to the unadjusted copy. The result
    // stays valid until the next call; the memory is reused between calls. Cancelled keeps the
    // previous result.
    const Bitmap24& Adjust(int brightness, int contrast, const TaskControl* control = nullptr);

private:
    Bitmap24 unadjusted_;
    Bitmap24 adjusted_;
    Bitmap24 spare_;
};

}  // namespace kw
