/*
 * Holds change notifications back while updates are open and sends a single one through onChange_
 * when EndUpdate closes the last of them.
 */
#include "editing/TImageBaseProcess.h"

namespace kw {

void TImageBaseProcess::Changed() {
    if (updateCount_ > 0) {
        changePending_ = true;
    } else if (onChange_) {
        onChange_(*this);
    }
}

void TImageBaseProcess::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0 && changePending_) {
        changePending_ = false;
        Changed();
    }
}

}  // namespace kw
