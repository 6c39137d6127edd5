#include <cstdio>
#include <exception>

#include <CLI/CLI.hpp>

#include "card/KwError.h"
#include "card/RandomGenerator.h"
#include "cli/ComposeCommand.h"

// Exit codes: 0 done, 1 bad input (the message goes to standard error), 2 wrong usage.
int main(int argc, char** argv) {
    kw::Randomize();
    CLI::App app("Kardwerk command-line tool: makes 126 x 168 game cards without a display");
    app.require_subcommand(1);
    kw::cli::ComposeOptions composeOptions;
    CLI::App* compose = kw::cli::AddComposeCommand(app, composeOptions);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    try {
        if (compose->parsed()) {
            kw::cli::RunCompose(composeOptions);
        }
        return 0;
    } catch (const kw::Error& e) {
        std::fprintf(stderr, "kardwerk-cli: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kardwerk-cli: %s\n", e.what());
    }
    return 1;
}
