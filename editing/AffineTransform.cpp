#include "editing/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/Error.h"
#include "base/TaskControl.h"
#include "editing/Interpolate.h"
#include "editing/TransformRows.h"

namespace kw {
namespace {

// Where the output lies and how its pixels map back: output size, the centres, and the inverse
// matrix.
struct Geometry {
    int ow = 0;
    int oh = 0;
    float cx = 0, cy = 0, scx = 0, scy = 0;
    AffineMatrix n;
};

bool RoundCoordinate(double v, int64_t& out) {
    const double r = std::nearbyint(v);
    if (!(std::fabs(r) < 1e9)) {
        return false;
    }
    out = static_cast<int64_t>(r);
    return true;
}

// False when the matrix is singular or the transformed picture has no area.
bool ComputeGeometry(const AffineMatrix& m, int w, int h, Geometry& g) {
    int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    const double corners[4][2] = {{0, 0}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}};
    for (int k = 0; k < 4; ++k) {
        const double x = corners[k][0], y = corners[k][1];
        int64_t tx = 0, ty = 0;
        if (!RoundCoordinate(x * m.m11 + y * m.m21 + m.dx, tx) ||
            !RoundCoordinate(x * m.m12 + y * m.m22 + m.dy, ty)) {
            return false;
        }
        minX = k == 0 ? tx : std::min(minX, tx);
        maxX = k == 0 ? tx : std::max(maxX, tx);
        minY = k == 0 ? ty : std::min(minY, ty);
        maxY = k == 0 ? ty : std::max(maxY, ty);
    }
    const double det = double(m.m11) * m.m22 - double(m.m12) * m.m21;
    if (det == 0.0 || maxX == minX || maxY == minY) {
        return false;
    }
    CheckPictureSize(maxX - minX, maxY - minY);
    g.ow = static_cast<int>(maxX - minX);
    g.oh = static_cast<int>(maxY - minY);
    g.cx = static_cast<float>(maxX - minX) / 2.0f - (maxX == 0 ? 1.0f : 0.0f);
    g.cy = static_cast<float>(maxY - minY) / 2.0f - (maxY == 0 ? 1.0f : 0.0f);
    g.scx = static_cast<float>(w) / 2.0f;
    g.scy = static_cast<float>(h) / 2.0f;
    auto f = [](double v) { return static_cast<float>(v); };
    g.n.m11 = f(m.m22 / det);
    g.n.m12 = f(-m.m12 / det);
    g.n.m21 = f(-m.m21 / det);
    g.n.m22 = f(m.m11 / det);
    g.n.dx = f((double(m.dy) * m.m21 - double(m.dx) * m.m22) / det);
    g.n.dy = f((double(m.dx) * m.m12 - double(m.dy) * m.m11) / det);
    return true;
}

// The source point of every output pixel is colU[i] + rowU[j], colV[i] + rowV[j]: products per
// column, sums per row, each stored as a float. The column tables are padded with zeros to
// whole groups of lanes.
struct PointTables {
    std::vector<float> colU, colV, rowU, rowV;
};

size_t PaddedWidth(int width) {
    return (static_cast<size_t>(width) + transform::kLanes - 1) / transform::kLanes *
           transform::kLanes;
}

PointTables MakeTables(const Geometry& g) {
    PointTables t;
    t.colU.resize(PaddedWidth(g.ow));
    t.colV.resize(PaddedWidth(g.ow));
    for (int i = 0; i < g.ow; ++i) {
        const float di = static_cast<float>(i) - g.cx;
        t.colU[i] = di * g.n.m11;
        t.colV[i] = di * g.n.m12;
    }
    for (int j = 0; j < g.oh; ++j) {
        const double dj = static_cast<double>(static_cast<float>(j) - g.cy);
        t.rowU.push_back(static_cast<float>(dj * g.n.m21 + g.n.dx + g.scx));
        t.rowV.push_back(static_cast<float>(dj * g.n.m22 + g.n.dy + g.scy));
    }
    return t;
}

// The sum of two floats taken in double and stored as a float, as the samplers' points are;
// the vector rows add in float, which gives the same sum for every pair of floats.
float PointSum(float a, float b) {
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(b));
}

bool AllSame(const float* values, size_t count) {
    return std::all_of(values, values + count,
                       [&](float v) { return std::memcmp(&v, values, sizeof v) == 0; });
}

// The cubic weights along one axis at point x: R(k - f) across, R(f - k) down (the float
// arithmetic of R is not symmetric, so the two forms stay apart). A point outside keeps
// zeros: its pixel gets the back colour.
void AxisWeights(float x, int size, bool across, float* weights, size_t step) {
    SampleAxis axis;
    if (!LocateLinear(x, size, axis)) {
        return;
    }
    for (int k = 0; k < 4; ++k) {
        weights[k * step] =
            across ? CubicBSpline(float(k - 1) - axis.f) : CubicBSpline(axis.f - float(k - 1));
    }
}

// Without rotation or skew the source x depends on the output column only and the source y on
// the output row only, so the cubic weights are worked out once per column and once per row.
struct SeparableWeights {
    std::vector<float> columns, rows;
};

SeparableWeights MakeSeparableWeights(const PointTables& t, int ow, int sw, int sh) {
    SeparableWeights w;
    const size_t stride = t.colU.size();
    w.columns.resize(4 * stride);
    w.rows.resize(4 * t.rowV.size());
    for (int i = 0; i < ow; ++i) {
        AxisWeights(PointSum(t.colU[i], t.rowU[0]), sw, true, &w.columns[i], stride);
    }
    for (size_t j = 0; j < t.rowV.size(); ++j) {
        AxisWeights(PointSum(t.colV[0], t.rowV[j]), sh, false, &w.rows[4 * j], 1);
    }
    return w;
}

transform::Sampling SamplingOf(Interpolation resample) {
    switch (resample) {
        case Interpolation::NearestNeighbor:
            return transform::Sampling::Nearest;
        case Interpolation::Bilinear:
            return transform::Sampling::Bilinear;
        case Interpolation::Bicubic:
            return transform::Sampling::Bicubic;
    }
    return transform::Sampling::Bilinear;
}

// Works out where the output of the matrix lies and hands the prepared plan with the output
// size to fill(plan, width, height); false when the source is empty or the output would be.
template <typename Fill>
bool Transform(const AffineMatrix& matrix, Interpolation resample, uint32_t back,
               const Bitmap32Source& source, Fill fill) {
    Geometry g;
    if (!source.Valid() || !ComputeGeometry(matrix, source.Width(), source.Height(), g)) {
        return false;
    }
    const PointTables tables = MakeTables(g);
    transform::Plan plan;
    plan.source = source.Pixels();
    plan.sourceWidth = source.Width();
    plan.sourceHeight = source.Height();
    plan.sampling = SamplingOf(resample);
    plan.back = back & 0xFFFFFFu;
    plan.width = g.ow;
    plan.colU = tables.colU.data();
    plan.colV = tables.colV.data();
    plan.rowU = tables.rowU.data();
    plan.rowV = tables.rowV.data();
    SeparableWeights weights;
    if (resample == Interpolation::Bicubic && AllSame(tables.rowU.data(), tables.rowU.size()) &&
        AllSame(tables.colV.data(), static_cast<size_t>(g.ow))) {
        weights = MakeSeparableWeights(tables, g.ow, source.Width(), source.Height());
        plan.columnWeights = weights.columns.data();
        plan.columnStride = tables.colU.size();
        plan.rowWeights = weights.rows.data();
    }
    fill(plan, g.ow, g.oh);
    return true;
}

// Fills rows 0 .. height - 1 of the output, row j (the transform's, bottom-up) at first + j x
// stride.
void FillRows(const transform::Plan& plan, uint8_t* first, ptrdiff_t stride, int height,
              const TaskControl* control, SimdLevel level) {
    const auto rows =
        level == SimdLevel::Avx2 ? transform::TransformRowsAvx2 : transform::TransformRowsSse2;
    ParallelRows(height, control,
                 [&](int begin, int end) { rows(plan, first, stride, begin, end); });
}

}  // namespace

AffineTransform::AffineTransform() : transformations_([this] { UpdateMatrix(); }) {}

void AffineTransform::SetBackColor(std::optional<uint32_t> colour) {
    ChangeProperty(backColor_, colour);
}

void AffineTransform::SetResample(Interpolation resample) {
    ChangeProperty(resample_, resample);
}

void AffineTransform::UpdateMatrix() {
    ChangeProperty(matrix_, transformations_.Matrix());
}

void AffineTransform::Assign(const AffineTransform& source) {
    if (&source == this) {
        return;
    }
    BeginUpdate();
    SetBackColor(source.backColor_);
    SetResample(source.resample_);
    transformations_.Clear();
    for (int k = 0; k < source.transformations_.Count(); ++k) {
        const TransformStep& step = source.transformations_[k];
        TransformStep& copy = transformations_.Add();
        copy.SetKind(step.Kind());
        copy.SetAngle(step.Angle());
        copy.SetX(step.X());
        copy.SetY(step.Y());
    }
    EndUpdate();
}

bool AffineTransform::Apply(Bitmap32& target, const Bitmap24& source, const TaskControl* control,
                            SimdLevel level) const {
    return Apply(target, Bitmap32Source(source), control, level);
}

bool AffineTransform::Apply(Bitmap32& target, const Bitmap32Source& source,
                            const TaskControl* control, SimdLevel level) const {
    return Transform(matrix_, resample_, backColor_.value_or(0), source,
                     [&](transform::Plan& plan, int width, int height) {
                         Bitmap32 result = Bitmap32::ForOverwrite(width, height);
                         plan.targetBytes = 4;
                         FillRows(plan, result.Data(), static_cast<ptrdiff_t>(result.Stride()),
                                  height, control, level);
                         target = std::move(result);
                     });
}

bool AffineTransform::Apply(Bitmap24& target, const Bitmap24& source, const TaskControl* control,
                            SimdLevel level) const {
    return Transform(matrix_, resample_, backColor_.value_or(0), Bitmap32Source(source),
                     [&](transform::Plan& plan, int width, int height) {
                         Bitmap24 result = Bitmap24::ForOverwrite(width, height);
                         plan.targetBytes = 3;
                         // The transform's rows run bottom-up; a Bitmap24 holds the top row
                         // first.
                         FillRows(plan, result.Row(height - 1),
                                  -static_cast<ptrdiff_t>(result.Stride()), height, control, level);
                         target = std::move(result);
                     });
}

}  // namespace kw
