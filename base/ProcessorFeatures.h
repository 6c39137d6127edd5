#pragma once

namespace kw {

// Whether the processor has the SSSE3 byte shuffles, asked once.
bool HasSsse3();

}  // namespace kw
