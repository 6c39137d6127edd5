#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editing/TTransformation.h"

namespace kw {

// The owned, ordered steps of a transform; any change of the list or of a step calls OnChange.
class TTransformations {
public:
    explicit TTransformations(std::function<void()> onChange = {})
        : onChange_(std::move(onChange)) {}
    TTransformations(const TTransformations&) = delete;
    TTransformations& operator=(const TTransformations&) = delete;

    // A new step at the end: Kind tkRotate, all values 0.
    TTransformation& Add();
    void Delete(int index);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TTransformation& operator[](int index) { return *items_.at(static_cast<size_t>(index)); }
    const TTransformation& operator[](int index) const {
        return *items_.at(static_cast<size_t>(index));
    }

    // The product of the steps' matrices in list order.
    TMatrix Matrix() const;
    void Changed() const;

private:
    std::function<void()> onChange_;
    std::vector<std::unique_ptr<TTransformation>> items_;
};

}  // namespace kw
