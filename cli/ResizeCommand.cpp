/*
 * Turns a --method value into a ResizeMethod, binds the resize options to one shared
 * ResizeOptions, and runs the resize from the subcommand's callback. A run keeps a fixed order:
 * the method is parsed, the output size is checked, and only then is the source opened. The source
 * is then resampled with the chosen thread count and written through the writer that the output
 * name picks.
 */
#include "cli/ResizeCommand.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Error.h"
#include "base/TaskControl.h"
#include "cli/PictureOutput.h"
#include "codecs/PictureReader.h"
#include "editing/PictureHistory.h"

namespace kw::cli {
namespace {

// The names in the order of the method numbers -1..9.
const std::map<std::string, ResizeMethod> kMethods = {
    {"fast-stretch", ResizeMethod::FastStretch},
    {"box", ResizeMethod::Box},
    {"triangle", ResizeMethod::Triangle},
    {"hermite", ResizeMethod::Hermite},
    {"bell", ResizeMethod::Bell},
    {"b-spline", ResizeMethod::BSpline},
    {"lanczos3", ResizeMethod::Lanczos3},
    {"mitchell", ResizeMethod::Mitchell},
    {"nearest", ResizeMethod::NearestNeighbor},
    {"bilinear", ResizeMethod::Bilinear},
    {"bicubic", ResizeMethod::Bicubic},
};

}  // namespace

// A name is tried before a number. For example, "7" is no name, so stoi gives 7 with used 1, which
// equals the length. "7x" stops at used 1 of 2 and is refused. For "abc", or a number beyond int,
// stoi throws; the throw is swallowed, so every failure ends in the same ValidationError.
ResizeMethod ResizeMethodNamed(const std::string& text) {
    if (const auto it = kMethods.find(text); it != kMethods.end()) {
        return it->second;
    }
    try {
        size_t used = 0;
        const int number = std::stoi(text, &used);
        const std::optional<ResizeMethod> method = ResizeMethodOf(number);
        if (used == text.size() && method) {
            return *method;
        }
    } catch (const std::exception&) {
    }
    // ValidationError is a CLI11 parse error, which main reports as wrong usage with exit code 2
    // rather than 1.
    throw CLI::ValidationError("--method", "unknown method '" + text + "'");
}

namespace {

// The defaults stand when an option is not given; threads stays 0 only then, since --threads
// accepts 1 to 256.
struct ResizeOptions {
    std::string input;
    std::string output;
    int width = 0;
    int height = 0;
    std::string method = "lanczos3";
    int quality = 85;
    int threads = 0;
};

void RunResize(const ResizeOptions& o) {
    const ResizeMethod method = ResizeMethodNamed(o.method);
    // Refused before the source is read or any row is computed.
    CheckOutputSize(o.output, o.width, o.height);
    const std::unique_ptr<PictureReader> picture = OpenPictureReader(o.input);
    TaskControl control;
    control.Threads = o.threads;
    const Bitmap24 result = ResamplePicture(*picture, o.width, o.height, method, &control);
    WriteOutputPicture(o.output, result, o.quality);
}

}  // namespace

void RegisterResizeCommand(CLI::App& app) {
    // Held by shared_ptr because CLI11 writes parsed values into these fields, and the callback's
    // copy keeps them alive after this function returns.
    auto o = std::make_shared<ResizeOptions>();
    CLI::App* cmd = app.add_subcommand("resize", "Resize a picture as the picture editor does");
    cmd->add_option("IN", o->input,
                    "Picture to resize (BMP, JPEG, PNG, WebP, GIF or TIFF, whatever its name)")
        ->required();
    cmd->add_option(
           "-o,--output", o->output,
           "Output file: a name ending in .jpg or .jpeg writes JPEG, .png an 8-bit RGB PNG, "
           "anything else a 24-bit BMP")
        ->required();
    // Both sizes are limited to 1 .. 1 << 20, that is up to 1048576 pixels.
    cmd->add_option("--width", o->width, "New width in pixels")
        ->required()
        ->check(CLI::Range(1, 1 << 20));
    cmd->add_option("--height", o->height, "New height in pixels")
        ->required()
        ->check(CLI::Range(1, 1 << 20));
    cmd->add_option("--method", o->method,
                    std::string("Method, by number or name: ") + kResizeMethodList +
                        ". Methods 7-9 size the result from the scaled corners, which can "
                        "differ by a pixel");
    cmd->add_option("--quality", o->quality, "JPEG quality 1-100 (default 85)")
        ->check(CLI::Range(1, 100));
    cmd->add_option("--threads", o->threads, "Threads to use (default: all cores)")
        ->check(CLI::Range(1, 256));
    cmd->callback([o] {
        ResizeMethodNamed(o->method);  // a usage error before any file is read
        RunResize(*o);
    });
}

}  // namespace kw::cli
