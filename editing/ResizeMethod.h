#pragma once

#include <optional>

namespace kw {

// How a picture is resized. The settings file, the resize dialog's list and the command line
// give the methods by these numbers.
enum class ResizeMethod : int {
    FastStretch = -1,
    Box = 0,
    Triangle = 1,
    Hermite = 2,
    Bell = 3,
    BSpline = 4,
    Lanczos3 = 5,
    Mitchell = 6,
    NearestNeighbor = 7,
    Bilinear = 8,
    Bicubic = 9,
};

constexpr int NumberOf(ResizeMethod method) {
    return static_cast<int>(method);
}

// The method with that number; none outside -1..9.
constexpr std::optional<ResizeMethod> ResizeMethodOf(int number) {
    if (number < NumberOf(ResizeMethod::FastStretch) || number > NumberOf(ResizeMethod::Bicubic)) {
        return std::nullopt;
    }
    return static_cast<ResizeMethod>(number);
}

}  // namespace kw
