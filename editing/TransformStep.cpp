/*
 * Implements the transform step: each step turns its kind and values into an affine matrix and a
 * display label, and Multiply composes two matrices in double precision. Every setter that really
 * changes a value calls the owning TransformSteps' Changed. TurnRadians drops whole turns before
 * converting degrees to radians. Skew values at odd multiples of 90 degrees, where the tangent is
 * unbounded, are refused.
 */
#include "editing/TransformStep.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "editing/TransformSteps.h"

namespace kw {
namespace {

std::string Number(float value) {
    char text[32];
    // to_chars without a format gives the shortest text that reads back as the same float, e.g.
    // 12.5 becomes "12.5"; 32 characters are enough for any float.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

AffineMatrix Multiply(const AffineMatrix& a, const AffineMatrix& b) {
    // Products and sums in double, each field stored once as a float.
    auto f = [](double v) { return static_cast<float>(v); };
    // a's fields are widened to double, so every product and sum is done in double and each field
    // is rounded to float only once.
    const double a11 = a.m11, a12 = a.m12, a21 = a.m21, a22 = a.m22, adx = a.dx, ady = a.dy;
    AffineMatrix r;
    r.m11 = f(a11 * b.m11 + a12 * b.m21);
    r.m12 = f(a11 * b.m12 + a12 * b.m22);
    r.m21 = f(a21 * b.m11 + a22 * b.m21);
    r.m22 = f(a21 * b.m12 + a22 * b.m22);
    // a's offset is carried through b's linear part, and then b's own offset is added.
    r.dx = f(adx * b.m11 + ady * b.m21 + b.dx);
    r.dy = f(adx * b.m12 + ady * b.m22 + b.dy);
    return r;
}

double TurnRadians(float degrees) {
    // For example, 370 gives turns ≈ 1.0278; minus its whole part that leaves ≈ 0.0278, which is
    // 10 degrees in radians. −370 keeps its sign and becomes −10 degrees.
    const double turns = static_cast<double>(degrees) / 360.0;
    return (turns - std::trunc(turns)) * 2.0 * std::numbers::pi;
}

void TransformStep::SetKind(TransformKind kind) {
    if (kind == kind_) {
        return;
    }
    kind_ = kind;
    // Switching to Rotate keeps whatever angle_ already holds; every other new kind zeroes it.
    if (kind != TransformKind::Rotate) {
        angle_ = 0;
    }
    // Scale starts at 100 percent, which Matrix turns into a factor of 1.
    x_ = y_ = (kind == TransformKind::Scale) ? 100.0f : 0.0f;
    Changed();
}

void TransformStep::SetAngle(float angle) {
    if (angle != angle_) {
        angle_ = angle;
        Changed();
    }
}

bool TransformStep::Refused(float value) const {
    if (kind_ != TransformKind::Skew) {
        return false;
    }
    // For example, 270 gives 3 quarters, whole and odd, so it is refused; 180 gives 2, even, so it
    // is accepted; 45 gives 0.5, not whole, so it is accepted.
    const double quarters = static_cast<double>(value) / 90.0;
    return quarters == std::trunc(quarters) && std::fmod(quarters, 2.0) != 0.0;
}

void TransformStep::SetX(float x) {
    // A refused value is dropped without notice: the old value stays and no change is sent.
    if (x != x_ && !Refused(x)) {
        x_ = x;
        Changed();
    }
}

void TransformStep::SetY(float y) {
    if (y != y_ && !Refused(y)) {
        y_ = y;
        Changed();
    }
}

AffineMatrix TransformStep::Matrix() const {
    AffineMatrix m;
    switch (kind_) {
        case TransformKind::Rotate: {
            // The rows (cos, sin) and (−sin, cos) rotate points under the row-vector mapping of
            // AffineMatrix.
            const double a = TurnRadians(angle_);
            m.m11 = static_cast<float>(std::cos(a));
            m.m12 = static_cast<float>(std::sin(a));
            m.m21 = static_cast<float>(-std::sin(a));
            m.m22 = static_cast<float>(std::cos(a));
            break;
        }
        case TransformKind::Offset:
            m.dx = x_;
            m.dy = y_;
            break;
        case TransformKind::Scale:
            // X and Y are percents, e.g. 150 becomes a factor of 1.5.
            m.m11 = static_cast<float>(static_cast<double>(x_) / 100.0);
            m.m22 = static_cast<float>(static_cast<double>(y_) / 100.0);
            break;
        case TransformKind::Skew:
            if (y_ != 0) {
                // m12 adds x·tan(Y) to the output y; likewise m21 below adds y·tan(X) to the
                // output x.
                m.m12 = static_cast<float>(std::tan(TurnRadians(y_)));
            }
            if (x_ != 0) {
                m.m21 = static_cast<float>(std::tan(TurnRadians(x_)));
            }
            break;
    }
    return m;
}

std::string TransformStep::DisplayName() const {
    switch (kind_) {
        case TransformKind::Rotate:
            return "Rotate (" + Number(angle_) + "\u00B0)";
        case TransformKind::Offset:
            return "Offset (" + Number(x_) + " pixels, " + Number(y_) + " pixels)";
        case TransformKind::Scale:
            return "Scale (" + Number(x_) + "%, " + Number(y_) + "%)";
        case TransformKind::Skew:
            return "Skew (" + Number(x_) + "\u00B0, " + Number(y_) + "\u00B0)";
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

void TransformStep::Changed() {
    // A step made without a collection changes without telling anyone.
    if (collection_ != nullptr) {
        collection_->Changed();
    }
}

}  // namespace kw
