#include "cli/FilterCommand.h"

#include <memory>
#include <string>
#include <vector>

#include "card/PictureFile.h"
#include "cli/PictureOutput.h"
#include "editing/Bitmap32.h"
#include "editing/FilterCommands.h"
#include "editing/TaskControl.h"

namespace kw::cli {
namespace {

struct FilterOptions {
    std::string input;
    std::string output;
    std::string name;
    float radius = 1.0f;
    int box = 5;
    int quality = 85;
    int threads = 0;
};

// The parameter options must fit the filter: a usage error before any file is read.
void CheckParameters(const CLI::App& cmd, const FilterEntry& entry) {
    if (cmd.count("--radius") > 0 && entry.parameter != FilterParameter::Radius) {
        throw CLI::ValidationError("--radius", "only gaussian-blur and unsharp-mask take a radius");
    }
    if (cmd.count("--box") > 0 && entry.parameter != FilterParameter::SamplingBox) {
        throw CLI::ValidationError("--box", "only mosaic takes a box size");
    }
}

void RunFilterCommand(const FilterOptions& o, const FilterEntry& entry) {
    const std::unique_ptr<TImageBaseFilter> filter = entry.make();
    if (auto* gaussian = dynamic_cast<TGaussianBaseFilter*>(filter.get())) {
        gaussian->SetRadius(o.radius);
    } else if (auto* mosaic = dynamic_cast<TWithoutKernelBaseFilter*>(filter.get())) {
        mosaic->SetSamplingBox(o.box);
    }
    TaskControl control;
    control.Threads = o.threads;
    Bitmap32 target;
    if (!filter->Apply(target, ReadPictureFile(o.input), &control)) {
        throw Error("В изображении нет ни одной точки");
    }
    Bitmap24 result = ToBitmap24(target, &control);
    WriteOutputPicture(o.output, result, o.quality);
}

}  // namespace

void RegisterFilterCommand(CLI::App& app) {
    auto o = std::make_shared<FilterOptions>();
    std::vector<std::string> names;
    for (const FilterEntry& e : FilterMenu()) {
        names.emplace_back(e.name);
    }
    CLI::App* cmd = app.add_subcommand(
        "filter", "Run one filter of the picture editor on a BMP or JPEG picture");
    cmd->add_option("IN", o->input, "Picture to filter (BMP or JPEG, whatever its name)")
        ->required();
    cmd->add_option("NAME", o->name, "Filter: " + CLI::detail::join(names, ", "))
        ->required()
        ->check(CLI::IsMember(names));
    cmd->add_option("-o,--output", o->output,
                    "Output file: a name ending in .jpg writes JPEG, anything else a 24-bit BMP")
        ->required();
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
    cmd->callback([o, cmd] {
        const FilterEntry& entry = *FindFilter(o->name);
        CheckParameters(*cmd, entry);
        RunFilterCommand(*o, entry);
    });
}

}  // namespace kw::cli
