#pragma once

#include <string>

namespace kw {

class TTransformations;

enum TTransformationKind { tkRotate, tkOffset, tkScale, tkSkew };

// An affine map with 32-bit float fields: (x, y) goes to
// (x * m11 + y * m21 + dx, x * m12 + y * m22 + dy).
struct TMatrix {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    bool operator==(const TMatrix&) const = default;
};

// The map that applies a first, then b.
TMatrix Multiply(const TMatrix& a, const TMatrix& b);

// Degrees to radians keeping only the fraction of a full turn (with its sign): 370 acts as 10.
double TurnRadians(float degrees);

// One step of a transform. Setters tell the owning collection when a value really changes.
class TTransformation {
public:
    explicit TTransformation(TTransformations* collection = nullptr) : collection_(collection) {}

    TTransformationKind Kind() const { return kind_; }
    // A new kind resets Angle to 0 and X, Y to 100 for a scale, to 0 otherwise.
    void SetKind(TTransformationKind kind);
    float Angle() const { return angle_; }
    void SetAngle(float angle);
    float X() const { return x_; }
    float Y() const { return y_; }
    // For a skew, a value that is an odd multiple of 90 degrees is refused.
    void SetX(float x);
    void SetY(float y);

    TMatrix Matrix() const;
    std::string DisplayName() const;

private:
    bool Refused(float value) const;
    void Changed();

    TTransformations* collection_;
    TTransformationKind kind_ = tkRotate;
    float angle_ = 0;
    float x_ = 0;
    float y_ = 0;
};

}  // namespace kw
