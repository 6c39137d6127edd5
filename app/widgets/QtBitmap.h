#pragma once

#include <algorithm>

#include <QImage>

#include "base/Bitmap24.h"

namespace kw {

// A QImage over the bitmap's pixels without copying; valid while the bitmap is unchanged.
inline QImage ViewOf(const Bitmap24& bitmap) {
    return QImage(bitmap.Data(), bitmap.Width(), bitmap.Height(),
                  static_cast<qsizetype>(bitmap.Stride()), QImage::Format_BGR888);
}

// A copy that outlives the bitmap.
inline QImage ToQImage(const Bitmap24& bitmap) {
    return ViewOf(bitmap).copy();
}

// A copy in which pure magenta (the template assets' see-through colour) is transparent.
inline QImage SeeThroughMagenta(const Bitmap24& bitmap) {
    QImage image = ViewOf(bitmap).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xFFFFFFu) == 0xFF00FFu) {
                row[x] = 0;
            }
        }
    }
    return image;
}

// Any QImage as a 24-bit bitmap; transparency is dropped. Throws kw::Error for a size the
// bitmap refuses.
inline Bitmap24 FromQImage(const QImage& image) {
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    Bitmap24 bitmap(bgr.width(), bgr.height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::copy_n(bgr.constScanLine(y), bitmap.Stride(), bitmap.Row(y));
    }
    return bitmap;
}

}  // namespace kw
