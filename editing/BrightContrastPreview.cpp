#include "editing/BrightContrastPreview.h"

#include "editing/ToneCommands.h"

namespace kw {

const Bitmap24& BrightContrastPreview::Adjust(int brightness, int contrast) {
    MatchSize();
    ApplyToneTable(unadjusted_, view_, BrightContrastTable(brightness, contrast));
    return view_;
}

const Bitmap24& BrightContrastPreview::Restore() {
    view_ = unadjusted_;  // a copy into the view's own memory when the size matches
    return view_;
}

void BrightContrastPreview::MatchSize() {
    if (view_.Width() != unadjusted_.Width() || view_.Height() != unadjusted_.Height()) {
        view_.SetSizeForOverwrite(unadjusted_.Width(), unadjusted_.Height());
    }
}

}  // namespace kw
