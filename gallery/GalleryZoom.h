#pragma once

#include <algorithm>

namespace kw {

// The gallery grid's zoom: how many screen pixels, across and down, show one card pixel.
inline constexpr int kMinGalleryZoom = 1;
inline constexpr int kMaxGalleryZoom = 4;

constexpr int ZoomedIn(int zoom) {
    return std::clamp(zoom + 1, kMinGalleryZoom, kMaxGalleryZoom);
}
constexpr int ZoomedOut(int zoom) {
    return std::clamp(zoom - 1, kMinGalleryZoom, kMaxGalleryZoom);
}
// The card pixel that a point of a zoomed card image shows (each axis alike).
constexpr int CardCoordinate(int zoomedCoordinate, int zoom) {
    return zoomedCoordinate / zoom;
}

}  // namespace kw
