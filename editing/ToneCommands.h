#pragma once

#include "base/Bitmap24.h"
#include "card/PixelOperations.h"

namespace kw {

struct TaskControl;
class PictureHistory;

// The whole-picture tone operations as copies: the same bytes as InvertBitmap,
// GrayscaleBitmap, and AdjustBrightness followed by AdjustContrast on a copy, computed
// straight into the new picture with the rows in parallel. Cancelled leaves nothing behind.
Bitmap24 InvertedPicture(const Bitmap24& picture, const TaskControl* control = nullptr);
Bitmap24 GrayscalePicture(const Bitmap24& picture, const TaskControl* control = nullptr);
Bitmap24 BrightContrastPicture(const Bitmap24& picture, int brightness, int contrast,
                               const TaskControl* control = nullptr);

// Brightness first, then contrast, as one table.
ToneTable BrightContrastTable(int brightness, int contrast);

// One row's worth of bytes of the operations above; src may be dst.
void MapToneBytes(const uint8_t* src, uint8_t* dst, size_t n, const ToneTable& table);
void InvertBytes(const uint8_t* src, uint8_t* dst, size_t n);

// Maps every byte of source through the table into target, which must have source's size.
void ApplyToneTable(const Bitmap24& source, Bitmap24& target, const ToneTable& table,
                    const TaskControl* control = nullptr);

// The commands of the picture menu: each adds one history entry made from Current.
void InvertCommand(PictureHistory& engine, const TaskControl* control = nullptr);
void GrayscaleCommand(PictureHistory& engine, const TaskControl* control = nullptr);
void BrightContrastCommand(PictureHistory& engine, int brightness, int contrast,
                           const TaskControl* control = nullptr);

}  // namespace kw
