#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kw {

// One run of another program: started directly (no shell reads the arguments), its input
// from /dev/null, its errors discarded, and never waited on for longer than the timeout.
struct ChildRun {
    std::vector<std::string> argv;  // argv[0] is looked up on PATH unless it holds a '/'
    // "NAME=value" entries; nothing passes the program's own environment on.
    std::optional<std::vector<std::string>> environment;
    std::chrono::milliseconds timeout{10'000};
    bool captureOutput = false;  // otherwise standard output is discarded too
};

enum class ChildEnd {
    Exited,      // exitCode holds its status
    NotStarted,  // not installed, not executable
    TimedOut,    // killed, with everything it started, when the timeout ran out
    Killed,      // ended by a signal from elsewhere
};

struct ChildResult {
    ChildEnd end = ChildEnd::NotStarted;
    int exitCode = -1;
    std::string output;  // standard output, when captured
};

ChildResult RunChild(const ChildRun& run);

}  // namespace kw
