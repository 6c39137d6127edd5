#pragma once

#include "base/Bitmap24.h"

namespace kw {

// The brightness/contrast preview drawn into the picture the window already shows. Every step
// maps the unadjusted picture, which the history holds anyway, through the tone table straight
// into the view, so the preview keeps no picture of its own: a 24-megapixel photo costs no
// extra 72 MB per buffer while the sliders move. Moving a slider back gives the earlier
// preview exactly.
class BrightContrastPreview {
public:
    // Both must outlive the preview; unadjusted must not change while it is in use.
    BrightContrastPreview(const Bitmap24& unadjusted, Bitmap24& view)
        : unadjusted_(unadjusted), view_(view) {}

    const Bitmap24& Unadjusted() const { return unadjusted_; }
    const Bitmap24& View() const { return view_; }

    // View := brightness, then contrast (each -100..100), applied to the unadjusted picture.
    const Bitmap24& Adjust(int brightness, int contrast);
    // View := the unadjusted picture.
    const Bitmap24& Restore();

private:
    // Gives the view the unadjusted picture's size; a view of that size keeps its memory.
    void MatchSize();

    const Bitmap24& unadjusted_;
    Bitmap24& view_;
};

}  // namespace kw
