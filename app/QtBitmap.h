#pragma once

#include <QImage>

#include "card/Bitmap24.h"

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

}  // namespace kw
