#pragma once

#include <string>

namespace kw {

class TransformSteps;

enum class TransformKind { Rotate, Offset, Scale, Skew };

// An affine map with 32-bit float fields: (x, y) goes to
// (x * m11 + y * m21 + dx, x * m12 + y * m22 + dy).
struct AffineMatrix {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    bool operator==(const AffineMatrix&) const = default;
};

// The map that applies a first, then b.
AffineMatrix Multiply(const AffineMatrix& a, const AffineMatrix& b);

// Degrees to radians keeping only the fraction of a full turn (with its sign): 370 acts as 10.
double TurnRadians(float degrees);

// One step of a transform. Setters tell the owning collection when a value really changes.
class TransformStep {
public:
    explicit TransformStep(TransformSteps* collection = nullptr) : collection_(collection) {}

    TransformKind Kind() const { return kind_; }
    // A new kind resets Angle to 0 and X, Y to 100 for a scale, to 0 otherwise.
    void SetKind(TransformKind kind);
    float Angle() const { return angle_; }
    void SetAngle(float angle);
    float X() const { return x_; }
    float Y() const { return y_; }
    // For a skew, a value that is an odd multiple of 90 degrees is refused.
    void SetX(float x);
    void SetY(float y);

    AffineMatrix Matrix() const;
    std::string DisplayName() const;

private:
    bool Refused(float value) const;
    void Changed();

    TransformSteps* collection_;
    TransformKind kind_ = TransformKind::Rotate;
    float angle_ = 0;
    float x_ = 0;
    float y_ = 0;
};

}  // namespace kw
