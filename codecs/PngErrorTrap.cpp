/*
 * Callbacks for libpng: an error copies its message into the trap and longjmps back, and a warning
 * is dropped.
 */
#include "codecs/PngErrorTrap.h"

#include <cstdio>

namespace kw {

void PngTrapError(png_structp png, png_const_charp message) {
    auto& trap = *static_cast<PngErrorTrap*>(png_get_error_ptr(png));
    std::snprintf(trap.message, sizeof trap.message, "%s", message);
    std::longjmp(trap.jump, 1);
}

void PngTrapWarning(png_structp, png_const_charp) {}

}  // namespace kw
