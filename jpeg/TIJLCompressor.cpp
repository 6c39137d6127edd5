#include "jpeg/TIJLCompressor.h"

// Placeholder: being written.
