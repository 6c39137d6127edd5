/*
 * Keeps an owned, ordered list of transform steps, composes their matrices in list order, and
 * reports every edit of the list through the optional change callback.
 */
#include "editing/TransformSteps.h"

namespace kw {

TransformStep& TransformSteps::Add() {
    items_.push_back(std::make_unique<TransformStep>(this));
    Changed();
    return *items_.back();
}

void TransformSteps::Delete(int index) {
    (void)items_.at(static_cast<size_t>(index));  // throws for a bad index
    // The index was checked by at() above, so a bad one throws before the list changes or any
    // notice goes out.
    items_.erase(items_.begin() + index);
    Changed();
}

void TransformSteps::Clear() {
    items_.clear();
    Changed();
}

// An empty list yields the identity matrix.
AffineMatrix TransformSteps::Matrix() const {
    AffineMatrix m;
    for (const auto& item : items_) {
        m = Multiply(m, item->Matrix());
    }
    return m;
}

void TransformSteps::Changed() const {
    if (onChange_) {
        onChange_();
    }
}

}  // namespace kw
