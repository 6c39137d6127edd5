#include "editing/QuickScaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Bitmap24.h"

namespace kw {

void QuickScaleSettings::Limit() {
    Multiplier = std::clamp(Multiplier, 1, 20);
    if (Filter < ResizeMethod::Box || Filter > ResizeMethod::Bicubic) {
        Filter = QuickScaleSettings{}.Filter;
    }
}

bool QuickScaling::QuickScale(bool grow) {
    if (!engine_.PictureLoaded() || engine_.Source().Empty()) {
        return false;
    }
    const double cw = engine_.Current().Width();
    const double sw = engine_.Source().Width();
    const double sh = engine_.Source().Height();
    const double m = settings_.Multiplier;
    double c = 0;
    if (settings_.PerCent) {
        const double f = 1.0 - (100.0 * cw) / (100.0 * cw + m * sw);
        c = grow ? cw * (1.0 + f) : cw * (1.0 - f);
    } else {
        c = grow ? cw + m : cw - m;
    }
    // The aspect ratio always comes from the source; halves round to even.
    const double height = std::nearbyint(c * sh / sw);
    const double width = std::nearbyint(c);
    if (!(width > 0 && height > 0)) {
        return false;
    }
    // A size past the limit gets its error here, before the conversion to int could overflow.
    CheckPictureSize(static_cast<int64_t>(width), static_cast<int64_t>(height));
    const ResizeMethod method = altHeld_ ? ResizeMethod::FastStretch : settings_.Filter;
    engine_.ResizeTo(static_cast<int>(width), static_cast<int>(height), true, method, control_);
    return true;
}

int QuickScaling::Wheel(bool up) {
    if (!altHeld_) {
        return up ? -25 : 25;
    }
    scaledWhileAltHeld_ = true;
    QuickScale(up);
    return 0;
}

bool QuickScaling::Key(bool keyUp, bool altDown, bool ctrlDown) {
    const bool swallow = keyUp && altHeld_ && scaledWhileAltHeld_;
    SetCtrlHeld(ctrlDown);
    SetAltHeld(altDown);
    return swallow;
}

void QuickScaling::SetAltHeld(bool held) {
    if (held == altHeld_) {
        return;
    }
    altHeld_ = held;
    const bool resample = !held && scaledWhileAltHeld_ && engine_.PictureLoaded();
    scaledWhileAltHeld_ = false;
    if (resample) {
        // The run is still open: the picture before it is resampled once, with the quality
        // filter, at the size the fast previews reached.
        engine_.ResizeTo(engine_.Current().Width(), engine_.Current().Height(), true,
                         settings_.Filter, control_);
    }
}

}  // namespace kw
