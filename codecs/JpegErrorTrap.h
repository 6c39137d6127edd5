#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace kw {

// libjpeg reports a fatal error by calling error_exit, which must not return. We jump back
// to the guarded call with longjmp, so the frames the jump skips (libjpeg's own and the
// guarded step's) must hold no object that needs a destructor: guarded steps are plain
// libjpeg calls on memory owned outside them. Warnings and trace messages are never printed.
struct JpegErrorTrap {
    jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    int code;  // the failing libjpeg message code, or a caller's own code
    char message[JMSG_LENGTH_MAX];
};

// Prepares the trap; the result goes into the codec object's err field before it is created.
jpeg_error_mgr* InstallErrorTrap(JpegErrorTrap& trap);

// Ends the running libjpeg call with the caller's own failure code (message left empty).
[[noreturn]] void FailJpeg(j_common_ptr cinfo, int ownCode);

// Runs step and returns false when libjpeg failed inside it; trap.code and trap.message say why.
// Data that ends early or is corrupt counts as a failure, not as a warning.
template <typename Step>
bool RunGuarded(JpegErrorTrap& trap, Step&& step) {
    if (setjmp(trap.jump) != 0) {
        return false;
    }
    step();
    return true;
}

}  // namespace kw
