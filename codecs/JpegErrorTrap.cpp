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

// The warnings after which libjpeg goes on with made-up data: it pads a scan that ends early
// (at the end of the file or at a marker) with grey and skips what it cannot decode. We refuse
// such a picture instead of showing a partly grey one.
bool DataMissingOrCorrupt(int code) {
    switch (code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_MUST_RESYNC:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_EXTRANEOUS_DATA:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_ICC:
            return true;
        default:
            return false;
    }
}

void EmitMessage(j_common_ptr cinfo, int msgLevel) {
    if (msgLevel >= 0) {
        return;  // trace output
    }
    if (DataMissingOrCorrupt(cinfo->err->msg_code)) {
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
