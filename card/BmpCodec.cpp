#include "card/BmpCodec.h"

// Placeholder: being written.
