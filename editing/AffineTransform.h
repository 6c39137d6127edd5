#pragma once

#include <cstdint>
#include <optional>

#include "base/Bitmap24.h"
#include "editing/Bitmap32.h"
#include "editing/ConvolveKernel.h"
#include "editing/PictureProcess.h"
#include "editing/TransformSteps.h"

namespace kw {

struct TaskControl;

enum class Interpolation { NearestNeighbor, Bilinear, Bicubic };

// An affine transform of a picture: the steps are composed in order into one matrix, every
// output pixel is mapped back into the source and sampled there. Output and source are matched
// at their centres; the output is as large as the transformed corners reach.
class AffineTransform : public PictureProcess {
public:
    AffineTransform();

    // Colour (0x00RRGGBB) of output pixels that map outside the source; none means the
    // default, black for the opaque pictures here.
    const std::optional<uint32_t>& BackColor() const { return backColor_; }
    void SetBackColor(std::optional<uint32_t> colour);
    Interpolation Resample() const { return resample_; }
    void SetResample(Interpolation resample);
    TransformSteps& Transformations() { return transformations_; }
    const TransformSteps& Transformations() const { return transformations_; }
    const AffineMatrix& Matrix() const { return matrix_; }

    // Takes over the other transform's colour, interpolation and steps as one change.
    void Assign(const AffineTransform& source);

    // Sizes the target to the transformed bounds and fills it; false (target untouched) when
    // the source is empty or the output would be. Cancelled leaves the target untouched too.
    // Every vector level gives the same bytes.
    bool Apply(Bitmap32& target, const Bitmap32Source& source, const TaskControl* control = nullptr,
               SimdLevel level = BestSimdLevel()) const;
    bool Apply(Bitmap32& target, const Bitmap24& source, const TaskControl* control = nullptr,
               SimdLevel level = BestSimdLevel()) const;
    // The same straight into a 24-bit picture, without the 32-bit output in between.
    bool Apply(Bitmap24& target, const Bitmap24& source, const TaskControl* control = nullptr,
               SimdLevel level = BestSimdLevel()) const;

private:
    void UpdateMatrix();

    std::optional<uint32_t> backColor_;
    Interpolation resample_ = Interpolation::Bilinear;
    TransformSteps transformations_;
    AffineMatrix matrix_;
};

}  // namespace kw
