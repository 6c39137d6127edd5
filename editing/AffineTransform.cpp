#include "editing/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/Error.h"
#include "base/TaskControl.h"
#include "editing/Interpolate.h"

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
// column, sums per row, each stored as a float.
struct PointTables {
    std::vector<float> colU, colV, rowU, rowV;
};

PointTables MakeTables(const Geometry& g) {
    PointTables t;
    for (int i = 0; i < g.ow; ++i) {
        const float di = static_cast<float>(i) - g.cx;
        t.colU.push_back(di * g.n.m11);
        t.colV.push_back(di * g.n.m12);
    }
    for (int j = 0; j < g.oh; ++j) {
        const double dj = static_cast<double>(static_cast<float>(j) - g.cy);
        t.rowU.push_back(static_cast<float>(dj * g.n.m21 + g.n.dx + g.scx));
        t.rowV.push_back(static_cast<float>(dj * g.n.m22 + g.n.dy + g.scy));
    }
    return t;
}

float PointSum(float a, float b) {
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(b));
}

bool AllSame(const std::vector<float>& values) {
    return std::all_of(values.begin(), values.end(),
                       [&](float v) { return std::memcmp(&v, &values.front(), sizeof v) == 0; });
}

using Sampler = bool (*)(const uint8_t*, int, int, float, float, uint8_t*);

Sampler SamplerOf(Interpolation resample) {
    switch (resample) {
        case Interpolation::NearestNeighbor:
            return SampleNearest;
        case Interpolation::Bilinear:
            return SampleBilinear;
        case Interpolation::Bicubic:
            return SampleBicubic;
    }
    return SampleBilinear;
}

// Any matrix: every output pixel maps to its own point.
void TransformAnyRows(const Bitmap32Source& src, Bitmap32& out, const PointTables& t,
                      Sampler sample, const uint8_t* back, int begin, int end) {
    for (int j = begin; j < end; ++j) {
        uint8_t* row = out.Row(j);
        for (int i = 0; i < out.Width(); ++i) {
            uint8_t* px = row + 4 * static_cast<size_t>(i);
            if (!sample(src.Pixels(), src.Width(), src.Height(), PointSum(t.colU[i], t.rowU[j]),
                        PointSum(t.colV[i], t.rowV[j]), px)) {
                std::memcpy(px, back, 4);
            }
        }
    }
}

// Without rotation or skew the source x depends on the output column only and the source y on
// the output row only, so where a point falls and its weights are worked out once per column
// and once per row; each pixel then does only the blending.
class SeparableTransform {
public:
    SeparableTransform(const Bitmap32Source& src, const PointTables& t, Interpolation resample)
        : src_(src), resample_(resample) {
        for (size_t i = 0; i < t.colU.size(); ++i) {
            columns_.push_back(MakeAxis(PointSum(t.colU[i], t.rowU[0]), src.Width(), true));
        }
        for (size_t j = 0; j < t.rowV.size(); ++j) {
            rows_.push_back(MakeAxis(PointSum(t.colV[0], t.rowV[j]), src.Height(), false));
        }
    }

    void Rows(Bitmap32& out, const uint8_t* back, int begin, int end) const {
        for (int j = begin; j < end; ++j) {
            uint8_t* row = out.Row(j);
            const Axis& ay = rows_[static_cast<size_t>(j)];
            for (int i = 0; i < out.Width(); ++i) {
                const Axis& ax = columns_[static_cast<size_t>(i)];
                uint8_t* px = row + 4 * static_cast<size_t>(i);
                if (!ax.inside || !ay.inside) {
                    std::memcpy(px, back, 4);
                } else if (resample_ == Interpolation::NearestNeighbor) {
                    std::memcpy(px, Pixel(ax.nearest, ay.nearest), 4);
                } else if (resample_ == Interpolation::Bilinear) {
                    BlendBilinear(Pixel(ax.linear.i0, ay.linear.i0),
                                  Pixel(ax.linear.i1, ay.linear.i0),
                                  Pixel(ax.linear.i0, ay.linear.i1),
                                  Pixel(ax.linear.i1, ay.linear.i1), ax.linear.f, ay.linear.f, px);
                } else {
                    Bicubic(ax, ay, px);
                }
            }
        }
    }

private:
    // Along one axis: inside or not, the pixel for nearest sampling, the pixels and fraction of
    // the blends, and the four cubic weights with their pixels (-1: outside the picture).
    struct Axis {
        bool inside = false;
        int nearest = 0;
        SampleAxis linear;
        float w[4] = {};
        int p[4] = {};
    };

    // The cubic weights are R(k - fx) across and R(fy - k) down; the float arithmetic of R is
    // not symmetric, so the two forms stay apart.
    Axis MakeAxis(float x, int size, bool across) const {
        Axis a;
        if (resample_ == Interpolation::NearestNeighbor) {
            a.inside = LocateNearest(x, size, a.nearest);
            return a;
        }
        a.inside = LocateLinear(x, size, a.linear);
        for (int k = 0; k < 4; ++k) {
            const int p = a.linear.i0 + k - 1;
            a.p[k] = p >= 0 && p < size ? p : -1;
            a.w[k] = across ? CubicBSpline(float(k - 1) - a.linear.f)
                            : CubicBSpline(a.linear.f - float(k - 1));
        }
        return a;
    }

    const uint8_t* Pixel(int x, int y) const { return PixelAt(src_.Pixels(), src_.Width(), x, y); }

    void Bicubic(const Axis& ax, const Axis& ay, uint8_t* out) const {
        using v4f = float __attribute__((vector_size(16)));
        using v4b = uint8_t __attribute__((vector_size(4)));
        const uint8_t* centre = Pixel(ax.linear.i0, ay.linear.i0);
        if (ax.linear.f == 0.0f && ay.linear.f == 0.0f) {
            std::memcpy(out, centre, 4);
            return;
        }
        // One lane per channel: each lane does the scalar sum's operations in its order.
        v4f sum = {};
        for (int ky = 0; ky < 4; ++ky) {
            for (int kx = 0; kx < 4; ++kx) {
                const bool inside = ax.p[kx] >= 0 && ay.p[ky] >= 0;
                v4b bytes;
                std::memcpy(&bytes, inside ? Pixel(ax.p[kx], ay.p[ky]) : centre, 4);
                sum += __builtin_convertvector(bytes, v4f) * ax.w[kx] * ay.w[ky];
            }
        }
        for (int c = 0; c < 3; ++c) {
            out[c] = RoundChannel(sum[c]);
        }
    }

    const Bitmap32Source& src_;
    Interpolation resample_;
    std::vector<Axis> columns_;
    std::vector<Axis> rows_;
};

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

bool AffineTransform::Apply(Bitmap32& target, const Bitmap24& source,
                            const TaskControl* control) const {
    return Apply(target, Bitmap32Source(source), control);
}

bool AffineTransform::Apply(Bitmap32& target, const Bitmap32Source& source,
                            const TaskControl* control) const {
    if (!source.Valid()) {
        return false;
    }
    Geometry g;
    if (!ComputeGeometry(matrix_, source.Width(), source.Height(), g)) {
        return false;
    }
    const uint32_t rgb = backColor_.value_or(0);
    const uint8_t back[4] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb >> 16), 0};
    Bitmap32 result(g.ow, g.oh);
    const PointTables tables = MakeTables(g);
    if (AllSame(tables.rowU) && AllSame(tables.colV)) {
        const SeparableTransform transform(source, tables, resample_);
        ParallelRows(g.oh, control,
                     [&](int begin, int end) { transform.Rows(result, back, begin, end); });
    } else {
        const Sampler sample = SamplerOf(resample_);
        ParallelRows(g.oh, control, [&](int begin, int end) {
            TransformAnyRows(source, result, tables, sample, back, begin, end);
        });
    }
    target = std::move(result);
    return true;
}

}  // namespace kw
