#pragma once

#include <cstdint>
#include <functional>

#include "editing/ConvolveKernel.h"

namespace kw {

class PictureReader;
class PictureWriter;
struct TaskControl;

// The most rows that move from file to file at once: enough to keep the threads busy, few
// enough that memory does not grow with the picture's height. The streamed commands of this
// file take fewer rows of a wide picture.
inline constexpr int kBandRows = 128;

// Moves the picture from the reader to the writer a band of rows at a time, running step on
// every row in place (its rows split across the control's threads), and commits the writer.
void StreamRows(PictureReader& in, PictureWriter& out,
                const std::function<void(uint8_t* row, int width)>& step,
                const TaskControl* control);

// Convolves the picture from the reader into the writer a band at a time, keeping only the
// rows around the band that the kernel reaches; the same bytes as KernelFilter::Apply.
void StreamConvolution(const IntKernelView& kernel, PictureReader& in, PictureWriter& out,
                       const TaskControl* control);

}  // namespace kw
