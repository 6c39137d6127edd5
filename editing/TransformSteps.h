#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editing/TransformStep.h"

namespace kw {

// The owned, ordered steps of a transform; any change of the list or of a step calls OnChange.
class TransformSteps {
public:
    explicit TransformSteps(std::function<void()> onChange = {}) : onChange_(std::move(onChange)) {}
    TransformSteps(const TransformSteps&) = delete;
    TransformSteps& operator=(const TransformSteps&) = delete;

    // A new step at the end: Kind TransformKind::Rotate, all values 0.
    TransformStep& Add();
    void Delete(int index);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TransformStep& operator[](int index) { return *items_.at(static_cast<size_t>(index)); }
    const TransformStep& operator[](int index) const {
        return *items_.at(static_cast<size_t>(index));
    }

    // The product of the steps' matrices in list order.
    AffineMatrix Matrix() const;
    void Changed() const;

private:
    std::function<void()> onChange_;
    std::vector<std::unique_ptr<TransformStep>> items_;
};

}  // namespace kw
