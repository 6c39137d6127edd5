/*
 * Runs one entry of the picture editor's filter menu on a picture file, or prints that filter's
 * kernel. The callback looks the entry up by NAME and rejects parameter options the filter does
 * not take. RunFilterCommand then builds the filter from radius and box. A row-local filter
 * streams band by band from reader to writer; any other filter loads the whole picture, applies
 * and writes the result.
 */
#include "cli/FilterCommand.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/TaskControl.h"
#include "cli/PictureOutput.h"
#include "codecs/PictureFile.h"
#include "codecs/PictureReader.h"
#include "editing/BandStream.h"
#include "editing/FilterCommands.h"

namespace kw::cli {
namespace {

struct FilterOptions {
    std::string input;
    std::string output;
    std::string name;
    float radius = 1.0f;
    int box = 5;
    int quality = 85;
    // 0 when --threads is not given; it is copied into TaskControl as it is.
    int threads = 0;
    bool printKernel = false;
};

// The parameter options must fit the filter: a usage error before any file is read.
void CheckParameters(const CLI::App& cmd, const FilterEntry& entry) {
    // count tests whether the option was given at all, because the default radius and box are
    // always passed to make regardless.
    if (cmd.count("--radius") > 0 && entry.parameter != FilterParameter::Radius) {
        throw CLI::ValidationError("--radius", "only gaussian-blur and unsharp-mask take a radius");
    }
    if (cmd.count("--box") > 0 && entry.parameter != FilterParameter::SamplingBox) {
        throw CLI::ValidationError("--box", "only mosaic takes a box size");
    }
}

// The kernel as a matrix file of the usual text form: "width height divisor bias", then the
// weights row by row.
void PrintKernel(const KernelFilter& filter) {
    // One header line, then KernelHeight rows of KernelWidth space-separated weights.
    std::printf("%d %d %d %d\n", filter.KernelWidth(), filter.KernelHeight(), filter.Divisor(),
                filter.Bias());
    for (int r = 0; r < filter.KernelHeight(); ++r) {
        for (int c = 0; c < filter.KernelWidth(); ++c) {
            std::printf(c == 0 ? "%d" : " %d", filter.KernelAt(c, r));
        }
        std::printf("\n");
    }
}

void RunFilterCommand(const FilterOptions& o, const FilterEntry& entry) {
    // Both parameters always go to make; each entry uses the one its parameter kind names.
    const std::unique_ptr<KernelFilter> filter = entry.make({o.radius, o.box});
    if (o.printKernel) {
        PrintKernel(*filter);
        return;
    }
    TaskControl control;
    control.Threads = o.threads;
    // A filter that needs only the rows around each row goes from file to file by bands.
    if (filter->RowLocal()) {
        const std::unique_ptr<PictureReader> in = OpenPictureReader(o.input);
        const std::unique_ptr<PictureWriter> out =
            CreateOutputPicture(o.output, in->Width(), in->Height(), o.quality);
        StreamConvolution(filter->KernelView(), *in, *out, &control);
        return;
    }
    Bitmap24 result;
    // Apply returning false is reported as a picture with no points.
    if (!filter->Apply(result, ReadPictureFile(o.input), &control)) {
        throw Error("В изображении нет ни одной точки");
    }
    WriteOutputPicture(o.output, result, o.quality);
}

}  // namespace

void RegisterFilterCommand(CLI::App& app) {
    auto o = std::make_shared<FilterOptions>();
    // The same menu names feed the help text and the IsMember check, so FindFilter in the callback
    // always finds an entry and is dereferenced without a test.
    std::vector<std::string> names;
    for (const FilterEntry& e : FilterMenu()) {
        names.emplace_back(e.name);
    }
    CLI::App* cmd =
        app.add_subcommand("filter", "Run one filter of the picture editor on a picture");
    cmd->add_option("IN", o->input,
                    "Picture to filter (BMP, JPEG, PNG, WebP, GIF or TIFF, whatever its name)")
        ->required();
    cmd->add_option("NAME", o->name, "Filter: " + CLI::detail::join(names, ", "))
        ->required()
        ->check(CLI::IsMember(names));
    // Not marked required, because --print-kernel needs no output; the callback enforces -o
    // otherwise.
    CLI::Option* output = cmd->add_option(
        "-o,--output", o->output,
        "Output file: a name ending in .jpg or .jpeg writes JPEG, .png an 8-bit RGB PNG, "
        "anything else a 24-bit BMP");
    cmd->add_flag("--print-kernel", o->printKernel,
                  "Print the filter's kernel (\"width height divisor bias\", then its rows) "
                  "instead of filtering; no picture is read or written");
    cmd->add_option("--radius", o->radius,
                    "Radius of gaussian-blur and unsharp-mask (default 1.0; the menu offers "
                    "0.1 to 5.0)")
        ->check(CLI::Range(0.01f, 100.0f));
    cmd->add_option("--box", o->box, "Tile size of mosaic in pixels (default 5)")
        ->check(CLI::Range(1, 65535));
    cmd->add_option("--quality", o->quality, "JPEG quality 1-100 (default 85)")
        ->check(CLI::Range(1, 100));
    cmd->add_option("--threads", o->threads, "Threads to use (default: all cores)")
        ->check(CLI::Range(1, 256));
    // cmd and output are raw pointers owned by the app, which outlives parsing and the callback.
    cmd->callback([o, cmd, output] {
        if (!o->printKernel && output->count() == 0) {
            throw CLI::RequiredError("--output");
        }
        const FilterEntry& entry = *FindFilter(o->name);
        CheckParameters(*cmd, entry);
        RunFilterCommand(*o, entry);
    });
}

}  // namespace kw::cli
