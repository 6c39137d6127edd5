#include "jpeg/JpegDecoder.h"

// Placeholder: being written.
