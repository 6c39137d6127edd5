/*
 * Keeps an owned, ordered list of transformation steps, composes their matrices in list order, and
 * reports every edit of the list through the optional change callback.
 */
#include "editing/TTransformations.h"

namespace kw {

TTransformation& TTransformations::Add() {
    items_.push_back(std::make_unique<TTransformation>(this));
    Changed();
    return *items_.back();
}

void TTransformations::Delete(int index) {
    (void)items_.at(static_cast<size_t>(index));  // throws for a bad index
    // The at() check above throws std::out_of_range before anything is erased, so a bad index
    // leaves the list and the callback untouched.
    items_.erase(items_.begin() + index);
    Changed();
}

void TTransformations::Clear() {
    items_.clear();
    Changed();
}

// With no steps the identity matrix is returned.
TMatrix TTransformations::Matrix() const {
    TMatrix m;
    for (const auto& item : items_) {
        m = Multiply(m, item->Matrix());
    }
    return m;
}

void TTransformations::Changed() const {
    if (onChange_) {
        onChange_();
    }
}

}  // namespace kw
