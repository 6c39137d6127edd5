#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/Bitmap24.h"

namespace kw::test {

// A card-sized picture with the kind of content JPEG meets in real cards: smooth gradients,
// sensor-like noise, a hard-edged frame and thin dark strokes. The noise comes from a fixed
// generator, so every build sees the same pixels.
inline Bitmap24 MakeCardPicture(int width = 126, int height = 168, uint32_t seed = 1) {
    Bitmap24 picture(width, height);
    uint32_t state = seed * 2654435761u + 1;
    const auto noise = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int>(state % 25) - 12;
    };
    const auto clampByte = [](int v) {
        return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = row + 3 * x;
            const bool frame = x < width / 20 || x >= width - width / 20 || y < height / 20 ||
                               y >= height - height / 20;
            const bool stroke = (x + 2 * y) % 37 < 2 && y > height / 2;
            if (frame) {
                p[0] = 40, p[1] = 170, p[2] = 220;
            } else if (stroke) {
                p[0] = p[1] = p[2] = 15;
            } else {
                p[0] = clampByte(60 + 150 * x / width + noise());
                p[1] = clampByte(200 - 120 * y / height + noise());
                p[2] = clampByte(90 + 80 * (x + y) / (width + height) + noise());
            }
        }
    }
    return picture;
}

// The mean difference per byte that a JPEG round trip of the card stays below at quality 80 and
// up (the noise is what JPEG loses most). Swapped channels, a grey plane not expanded or wrongly
// converted inks differ by tens.
constexpr double kJpegLoss = 8.0;

inline double MeanAbsDifference(const Bitmap24& a, const Bitmap24& b) {
    double sum = 0;
    for (size_t i = 0; i < a.ByteSize(); ++i) {
        sum += std::abs(a.Data()[i] - b.Data()[i]);
    }
    return a.ByteSize() == 0 ? 0 : sum / static_cast<double>(a.ByteSize());
}

// The file up to its second scan, closed with an end-of-image marker: a progressive file whose
// later scans, and the coefficient bands only they carry, are lost. Scan data stuffs every 0xFF
// byte, so the second FF DA is the second scan's header.
inline std::vector<uint8_t> CutAfterFirstScan(const std::vector<uint8_t>& bytes) {
    int scans = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA && ++scans == 2) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(i));
            cut.insert(cut.end(), {0xFF, 0xD9});
            return cut;
        }
    }
    return {};
}

}  // namespace kw::test
