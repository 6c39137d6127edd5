#pragma once

#include <png.h>

#include <csetjmp>

namespace kw {

// libpng ends a failing call by calling the error function, which must not return: it keeps
// libpng's message and jumps back to the guarded call with longjmp. The frames the jump skips
// (libpng's own and the guarded step's) must hold no object that needs a destructor: guarded
// steps are plain libpng calls on memory owned outside them. Warnings are dropped.
struct PngErrorTrap {
    std::jmp_buf jump;
    char message[200];
};

// The error and warning functions for png_create_*_struct, with the trap as the error pointer.
[[noreturn]] void PngTrapError(png_structp png, png_const_charp message);
void PngTrapWarning(png_structp png, png_const_charp message);

// Runs step and returns false when libpng failed inside it; trap.message says why.
template <typename Step>
bool RunPngGuarded(PngErrorTrap& trap, Step&& step) {
    if (setjmp(trap.jump) != 0) {
        return false;
    }
    step();
    return true;
}

}  // namespace kw
