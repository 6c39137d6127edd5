/*
 * Answers the information-only command-line options by printing fixed text to standard output.
 * Each argument is checked in order, and the first of --version, --help or -h ends the scan with
 * its text, so "--help --version" prints the help only.
 */
#include "app/InfoOptions.h"

#include <cstdio>
#include <string_view>

namespace kw {
namespace {

constexpr std::string_view kUsage =
    "Usage: kardwerk [OPTION...] [FILE]\n"
    "Makes 126 x 168 game cards from pictures and collects them in galleries.\n"
    "\n"
    "  FILE       a gallery file (.pxk) to open at start\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, -display, ...) are accepted too.\n"
    "The manual page kardwerk(1) tells more.\n";

// The answer goes to standard output; a failed write is an error, as for every output.
int Print(std::string_view text) {
    // Returns 0 only when every byte was written and the flush succeeded, and 1 otherwise, for
    // example when standard output is closed.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

std::optional<int> AnswerInfoOptions(int argc, const char* const* argv) {
    // Scanning starts at 1 because argv[0] is the program path.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Anything after "--" is never examined, so a file named "--help" can follow it.
        if (arg == "--") {
            break;
        }
        if (arg == "--version") {
            // KARDWERK_VERSION must be a string literal, because it is joined to the text at
            // compile time.
            return Print("kardwerk " KARDWERK_VERSION "\n");
        }
        if (arg == "--help" || arg == "-h") {
            return Print(kUsage);
        }
    }
    return std::nullopt;
}

}  // namespace kw
