/*
 * Registers the adjust subcommand and runs it. CLI11 parses the options into a shared
 * AdjustOptions, and the callback rebuilds the order of the tone steps from the parse order.
 * RunAdjust then streams the picture from reader to writer, applying every step to each row in
 * turn. The brightness and contrast table is built once, before streaming, and all rows share it.
 */
#include "cli/AdjustCommand.h"

#include <memory>
#include <string>
#include <vector>

#include "base/TaskControl.h"
#include "cli/PictureOutput.h"
#include "codecs/PictureReader.h"
#include "editing/BandStream.h"
#include "editing/ToneCommands.h"

namespace kw::cli {
namespace {

enum class ToneStep { BrightContrast, Invert, Grayscale };

struct AdjustOptions {
    std::string input;
    std::string output;
    int brightness = 0;
    int contrast = 0;
    int quality = 85;
    int threads = 0;
    std::vector<ToneStep> steps;
};

// The steps in command-line order: brightness and contrast make one step where the first of
// them stands; every --invert and --grayscale is a step of its own.
std::vector<ToneStep> StepsInOrder(const CLI::App& cmd) {
    std::vector<ToneStep> steps;
    // Brightness and contrast share one table, so only the first of them adds a step; for example,
    // --invert --contrast 10 --brightness 5 gives Invert, then BrightContrast.
    bool toneAdded = false;
    // parse_order lists an option once for each time it was given, so a repeated --invert adds two
    // steps.
    for (const CLI::Option* option : cmd.parse_order()) {
        const std::string name = option->get_name();
        if (name == "--brightness" || name == "--contrast") {
            if (!toneAdded) {
                steps.push_back(ToneStep::BrightContrast);
                toneAdded = true;
            }
        } else if (name == "--invert") {
            steps.push_back(ToneStep::Invert);
        } else if (name == "--grayscale") {
            steps.push_back(ToneStep::Grayscale);
        }
    }
    return steps;
}

// Every step works pixel by pixel, so the picture goes from file to file a band at a time,
// each row through all the steps while it is in the cache.
void RunAdjust(const AdjustOptions& o) {
    TaskControl control;
    control.Threads = o.threads;
    // Built even when neither option is given; the row step uses it only when BrightContrast is
    // among the steps.
    const ToneTable table = BrightContrastTable(o.brightness, o.contrast);
    const std::unique_ptr<PictureReader> in = OpenPictureReader(o.input);
    const std::unique_ptr<PictureWriter> out =
        CreateOutputPicture(o.output, in->Width(), in->Height(), o.quality);
    const auto step = [&](uint8_t* row, int width) {
        // Rows hold 3 bytes per pixel, so a 100-pixel row is 300 bytes for the byte-wise steps,
        // while GrayscaleRow takes the pixel count.
        const size_t bytes = static_cast<size_t>(width) * 3;
        for (const ToneStep s : o.steps) {
            switch (s) {
                case ToneStep::BrightContrast:
                    // Source and destination are the same pointer: each step rewrites the row in
                    // place for the next one.
                    MapToneBytes(row, row, bytes, table);
                    break;
                case ToneStep::Invert:
                    InvertBytes(row, row, bytes);
                    break;
                case ToneStep::Grayscale:
                    GrayscaleRow(row, width);
                    break;
            }
        }
    };
    StreamRows(*in, *out, step, &control);
}

}  // namespace

void RegisterAdjustCommand(CLI::App& app) {
    // Shared with the callback, which outlives this function; CLI11 fills its fields while
    // parsing.
    auto o = std::make_shared<AdjustOptions>();
    CLI::App* cmd =
        app.add_subcommand("adjust", "Change the tones of a picture as the picture editor does");
    cmd->add_option("IN", o->input,
                    "Picture to adjust (BMP, JPEG, PNG, WebP, GIF or TIFF, whatever its name)")
        ->required();
    cmd->add_option(
           "-o,--output", o->output,
           "Output file: a name ending in .jpg or .jpeg writes JPEG, .png an 8-bit RGB PNG, "
           "anything else a 24-bit BMP")
        ->required();
    cmd->add_option("--brightness", o->brightness, "Brightness -100..100, applied first")
        ->check(CLI::Range(-100, 100));
    cmd->add_option("--contrast", o->contrast, "Contrast -100..100, after the brightness")
        ->check(CLI::Range(-100, 100));
    cmd->add_flag("--invert")
        ->description("Invert every colour (a step of its own, in the order given)");
    cmd->add_flag("--grayscale")
        ->description("Make the picture grey (a step of its own, in the order given)");
    cmd->add_option("--quality", o->quality, "JPEG quality 1-100 (default 85)")
        ->check(CLI::Range(1, 100));
    cmd->add_option("--threads", o->threads, "Threads to use (default: all cores)")
        ->check(CLI::Range(1, 256));
    cmd->callback([o, cmd] {
        o->steps = StepsInOrder(*cmd);
        // A brightness or contrast of 0, given explicitly, still counts as a step.
        if (o->steps.empty()) {
            throw CLI::ValidationError(
                "adjust", "give at least one of --brightness, --contrast, --invert, --grayscale");
        }
        RunAdjust(*o);
    });
}

}  // namespace kw::cli
