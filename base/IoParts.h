#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace kw {

// Drops the first `done` bytes from a list of I/O parts, after a read or write that moved
// fewer bytes than asked; parts already done leave the list.
inline void DropDone(std::span<iovec>& parts, size_t done) {
    while (!parts.empty() && done >= parts.front().iov_len) {
        done -= parts.front().iov_len;
        parts = parts.subspan(1);
    }
    if (!parts.empty()) {
        parts.front().iov_base = static_cast<uint8_t*>(parts.front().iov_base) + done;
        parts.front().iov_len -= done;
    }
}

}  // namespace kw
