#include "base/ProcessorFeatures.h"

namespace kw {

// Defined here, in code built for the plain processor, never inline in a file built for a
// higher level, whose copy the linker might keep.
bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

}  // namespace kw
