#pragma once

#include <cstdint>

#include "base/Bitmap24.h"

namespace kw {

// Pixel operations on 24-bit bitmaps (bytes blue, green, red; rows top to bottom). Every
// rounding sends exact halves to the even neighbour. Positions are the caller's to keep valid:
// placed sources must lie inside the target, masks must be at least the source's size.

inline uint8_t ClampByte(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Greys count consecutive pixels in place: 15 % blue, 55 % green, 30 % red.
void GrayscaleRow(uint8_t* pixels, int count);
// Greys the band of width m along all four edges.
void GrayscaleMargin(Bitmap24& bitmap, int m);
// t := (255 - m) x t + s x m) / 255 per byte, m taken from the mask byte at the same place.
void BlendWithMask(Bitmap24& target, const Bitmap24& source, const Bitmap24& mask, int top,
                   int left);
// As BlendWithMask with one constant alpha for every byte.
void BlendConstant(Bitmap24& target, const Bitmap24& source, int alpha, int top, int left);
// Blends only the outer ring of the given thickness of source onto target.
void BlendFrameRing(Bitmap24& target, const Bitmap24& source, int left, double opacity,
                    int thickness, int top);
// One-pixel rectangle outline; colour as 0x00RRGGBB.
void DrawRectOutline(Bitmap24& bitmap, uint32_t colour, int left, int width, int height, int top);

// Whole-picture tone operations.
void GrayscaleBitmap(Bitmap24& bitmap);
void InvertBitmap(Bitmap24& bitmap);
void AdjustBrightness(Bitmap24& bitmap, int value);  // value -100..100
void AdjustContrast(Bitmap24& bitmap, int value);    // value -100..100, pivot 80

// The byte tables behind AdjustBrightness and AdjustContrast, for callers that preview them.
struct ToneTable {
    uint8_t map[256];
};
ToneTable BrightnessTable(int value);
ToneTable ContrastTable(int value);

}  // namespace kw
