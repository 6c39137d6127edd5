#pragma once

#include <unistd.h>

#include <filesystem>

#include "base/FileStamp.h"
#include "base/UniqueFd.h"

namespace kw {

// Output that cannot be replaced or written at random offsets: standard output, a character
// device, a FIFO, a file named through a descriptor (/dev/stdout, /proc/self/fd/N). The bytes are
// gathered in an unnamed scratch file, written at any offset like a regular file, and copied to the
// channel in order on Commit(); nothing reaches the channel before then, so a failed save sends
// nothing. Errors name the path as given.
class ChannelOutput {
public:
    // Opens the channel at once (a FIFO waits for its reader, as any writer does); "-" is
    // standard output.
    explicit ChannelOutput(const std::filesystem::path& path);
    ChannelOutput(const ChannelOutput&) = delete;
    ChannelOutput& operator=(const ChannelOutput&) = delete;

    // Where the bytes are written meanwhile.
    int ScratchFd() const { return scratch_.Get(); }
    FileStamp Commit();

private:
    void CopyToChannel();

    int Channel() const { return owned_.Valid() ? owned_.Get() : STDOUT_FILENO; }

    std::filesystem::path path_;
    UniqueFd owned_;  // none for standard output, which stays open
    UniqueFd scratch_;
};

}  // namespace kw
