#include "codecs/JpegErrorTrap.h"

#include <jerror.h>

namespace kw {
namespace {

JpegErrorTrap& TrapOf(j_common_ptr cinfo) {
    return *reinterpret_cast<JpegErrorTrap*>(cinfo->err);
}

[[noreturn]] void ExitWithMessage(j_common_ptr cinfo) {
    JpegErrorTrap& trap = TrapOf(cinfo);
    trap.code = cinfo->err->msg_code;
    (*cinfo->err->format_message)(cinfo, trap.message);
    std::longjmp(trap.jump, 1);
}

void ErrorExit(j_common_ptr cinfo) {
    ExitWithMessage(cinfo);
}

void EmitMessage(j_common_ptr cinfo, int msgLevel) {
    if (msgLevel >= 0) {
        return;  // trace output
    }
    // libjpeg pads a stream that ends early with grey and goes on; we refuse such a picture
    // instead of showing a half-grey one.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) {
        ExitWithMessage(cinfo);
    }
    ++cinfo->err->num_warnings;
}

void OutputNothing(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InstallErrorTrap(JpegErrorTrap& trap) {
    jpeg_std_error(&trap.manager);
    trap.manager.error_exit = ErrorExit;
    trap.manager.emit_message = EmitMessage;
    trap.manager.output_message = OutputNothing;
    trap.code = 0;
    trap.message[0] = '\0';
    return &trap.manager;
}

void FailJpeg(j_common_ptr cinfo, int ownCode) {
    JpegErrorTrap& trap = TrapOf(cinfo);
    trap.code = ownCode;
    trap.message[0] = '\0';
    std::longjmp(trap.jump, 1);
}

}  // namespace kw
