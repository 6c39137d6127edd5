#include <cstdio>
#include <cstring>
#include <exception>

#include <CLI/CLI.hpp>

#include "base/RandomGenerator.h"
#include "base/SystemErrorText.h"
#include "cli/AdjustCommand.h"
#include "cli/CatalogueCommand.h"
#include "cli/ComposeCommand.h"
#include "cli/FilterCommand.h"
#include "cli/GalleryCommand.h"
#include "cli/ManualPage.h"
#include "cli/ResizeCommand.h"
#include "cli/StandardOutput.h"

namespace {

// Whatever a command printed counts only once it reached its destination: a full disk or a
// closed pipe behind standard output fails the command.
int CheckedExit(int status) {
    if (const int error = kw::cli::FlushStandardOutput(); error != 0) {
        std::fprintf(stderr, "kardwerk-cli: стандартный вывод не записан: %s\n",
                     kw::SystemErrorText(error).c_str());
        return status == 0 ? 1 : status;
    }
    return status;
}

}  // namespace

// Each command registers itself with its options and runs from its callback while parsing.
// Exit codes: 0 done, 1 bad input (the message goes to standard error), 2 wrong usage.
int main(int argc, char** argv) {
    kw::cli::GuardStandardOutput();
    kw::Randomize();
    CLI::App app("Kardwerk command-line tool: makes 126 x 168 game cards without a display",
                 "kardwerk-cli");
    app.require_subcommand(1);
    app.set_version_flag("--version", "kardwerk-cli " KARDWERK_VERSION);
    kw::cli::RegisterComposeCommand(app);
    kw::cli::RegisterGalleryCommand(app);
    kw::cli::RegisterResizeCommand(app);
    kw::cli::RegisterFilterCommand(app);
    kw::cli::RegisterAdjustCommand(app);
    kw::cli::RegisterCatalogueCommand(app);
    kw::cli::AddManualPageFlag(app, KARDWERK_VERSION);

    try {
        app.parse(argc, argv);
        return CheckedExit(0);
    } catch (const CLI::Success& e) {
        return CheckedExit(app.exit(e));
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kardwerk-cli: %s\n", e.what());
        return 1;
    }
}
