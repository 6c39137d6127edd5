/*
 * Changed only marks a change while an update bracket is open; leaving the outermost bracket fires
 * one deferred Changed.
 */
#include "editing/PictureProcess.h"

namespace kw {

void PictureProcess::Changed() {
    if (updateCount_ > 0) {
        changePending_ = true;
    } else if (onChange_) {
        onChange_(*this);
    }
}

void PictureProcess::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0 && changePending_) {
        changePending_ = false;
        Changed();
    }
}

}  // namespace kw
