#include "editing/BrightContrastPreview.h"

#include <utility>

#include "editing/ToneCommands.h"

namespace kw {

void BrightContrastPreview::SetPicture(const Bitmap24& picture) {
    unadjusted_ = picture;
    unadjusted_.SetFormat({});
}

const Bitmap24& BrightContrastPreview::Adjust(int brightness, int contrast,
                                              const TaskControl* control) {
    // Written into the spare buffer first, so that a cancelled step keeps the last preview.
    if (spare_.Width() != unadjusted_.Width() || spare_.Height() != unadjusted_.Height()) {
        spare_.SetSize(unadjusted_.Width(), unadjusted_.Height());
    }
    ApplyToneTable(unadjusted_, spare_, BrightContrastTable(brightness, contrast), control);
    std::swap(adjusted_, spare_);
    return adjusted_;
}

}  // namespace kw
