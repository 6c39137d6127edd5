#include "editing/ImportanceMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/TaskControl.h"

namespace kw {
namespace {

// Colour raises the weight of detail: a saturated detailed area counts up to twice a grey one.
constexpr float kSaturationGain = 1.0f / 255.0f;
// What the plain background weighs: this quantile of the map, plus a level of noise.
constexpr double kBackgroundQuantile = 0.25;
constexpr float kNoiseLevel = 1.0f;

struct CellSums {
    uint32_t Blue = 0, Green = 0, Red = 0, Luma = 0;
    uint64_t LumaSquares = 0;
};

// Per cell: the mean colour, the spread of brightness within the cell and the colour's
// saturation.
struct CellStats {
    std::vector<float> Blue, Green, Red, Spread, Saturation;
};

// Large cells are sampled on a grid of about 4 x 4 pixels or more: a photo's cell of 11 x 11
// pixels takes a ninth of the work and of the memory reads, and 16 pixels still give its mean
// and spread.
int SampleStep(int factor) {
    return std::max(1, factor / 3);
}

void AddRow(const uint8_t* row, int width, int factor, std::vector<CellSums>& sums) {
    const int step = SampleStep(factor);
    for (size_t cx = 0; cx < sums.size(); ++cx) {
        CellSums& s = sums[cx];
        const int x1 = std::min(width, (static_cast<int>(cx) + 1) * factor);
        for (int x = static_cast<int>(cx) * factor; x < x1; x += step) {
            const uint32_t b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            const uint32_t luma = (29 * b + 150 * g + 77 * r + 128) >> 8;
            s.Blue += b;
            s.Green += g;
            s.Red += r;
            s.Luma += luma;
            s.LumaSquares += luma * luma;
        }
    }
}

// Integer sums per cell, each cell's row summed by one thread: the same bytes give the same
// statistics whatever the threads do.
CellStats SumCells(const Bitmap24& picture, int factor, int width, int height,
                   const TaskControl* control) {
    const size_t cells = static_cast<size_t>(width) * height;
    CellStats stats;
    for (std::vector<float>* v :
         {&stats.Blue, &stats.Green, &stats.Red, &stats.Spread, &stats.Saturation}) {
        v->resize(cells);
    }
    ParallelRows(height, control, [&](int begin, int end) {
        std::vector<CellSums> sums(static_cast<size_t>(width));
        for (int cy = begin; cy < end; ++cy) {
            std::fill(sums.begin(), sums.end(), CellSums{});
            const int y0 = cy * factor;
            const int y1 = std::min(picture.Height(), y0 + factor);
            const int step = SampleStep(factor);
            for (int y = y0; y < y1; y += step) {
                AddRow(picture.Row(y), picture.Width(), factor, sums);
            }
            for (int cx = 0; cx < width; ++cx) {
                const CellSums& s = sums[static_cast<size_t>(cx)];
                const int x0 = cx * factor;
                const auto samples = [step](int from, int to) {
                    return (to - from + step - 1) / step;
                };
                const double n =
                    double(samples(y0, y1)) * samples(x0, std::min(picture.Width(), x0 + factor));
                const double mean = s.Luma / n;
                const double variance = std::max(0.0, double(s.LumaSquares) / n - mean * mean);
                const double blue = s.Blue / n, green = s.Green / n, red = s.Red / n;
                const size_t i = static_cast<size_t>(cy) * width + cx;
                stats.Blue[i] = static_cast<float>(blue);
                stats.Green[i] = static_cast<float>(green);
                stats.Red[i] = static_cast<float>(red);
                stats.Spread[i] = static_cast<float>(std::sqrt(variance));
                stats.Saturation[i] =
                    static_cast<float>(std::max({blue, green, red}) - std::min({blue, green, red}));
            }
        }
    });
    return stats;
}

// Detail within each cell and edges between cells, raised by colour. A smooth background,
// however colourful, has neither.
std::vector<float> RawImportance(const CellStats& stats, int width, int height) {
    const auto at = [&](int x, int y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return static_cast<size_t>(y) * width + x;
    };
    // The colour difference of two cells, on the scale of one channel.
    const auto difference = [&](size_t a, size_t b) {
        return (std::fabs(stats.Blue[a] - stats.Blue[b]) +
                std::fabs(stats.Green[a] - stats.Green[b]) +
                std::fabs(stats.Red[a] - stats.Red[b])) /
               3.0f;
    };
    std::vector<float> values(stats.Spread.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = at(x, y);
            const float edge = 0.5f * (difference(at(x + 1, y), at(x - 1, y)) +
                                       difference(at(x, y + 1), at(x, y - 1)));
            values[i] = (stats.Spread[i] + edge) * (1.0f + kSaturationGain * stats.Saturation[i]);
        }
    }
    return values;
}

void TakeOffBackground(std::vector<float>& values) {
    if (values.empty()) {
        return;
    }
    std::vector<float> sorted = values;
    const auto quantile = sorted.begin() + static_cast<std::ptrdiff_t>(kBackgroundQuantile *
                                                                       double(sorted.size() - 1));
    std::nth_element(sorted.begin(), quantile, sorted.end());
    const float background = *quantile + kNoiseLevel;
    for (float& v : values) {
        v = std::max(0.0f, v - background);
    }
}

}  // namespace

ImportanceMap MapImportance(const Bitmap24& picture, const TaskControl* control) {
    ImportanceMap map;
    const int side = std::max(picture.Width(), picture.Height());
    map.Factor = std::max(1, (side + kImportanceSide - 1) / kImportanceSide);
    map.Width = (picture.Width() + map.Factor - 1) / map.Factor;
    map.Height = (picture.Height() + map.Factor - 1) / map.Factor;
    const CellStats stats = SumCells(picture, map.Factor, map.Width, map.Height, control);
    map.Values = RawImportance(stats, map.Width, map.Height);
    TakeOffBackground(map.Values);
    return map;
}

}  // namespace kw
