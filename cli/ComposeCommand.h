#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace kw::cli {

// Options of "kardwerk-cli compose", as given on the command line (UTF-8 text).
struct ComposeOptions {
    std::string picture;
    std::string output;
    int x = 0;
    int y = 0;
    int templateIndex = 0;
    std::string gameName;
    std::string gameName2;
    bool center = false;
    std::string gameNumber = "NA";
    std::string setName;
    int number = 1;
    std::string type = "common";
    bool lightCaption = false;
    bool lightFrame = false;
    bool lightSet = false;
    bool lightNumber = false;
    int quality = 85;
    std::string comment;
    int limitKb = 0;
    bool bare = false;
};

// Declares the subcommand and its options on app; the options object must outlive parsing.
CLI::App* AddComposeCommand(CLI::App& app, ComposeOptions& options);

// Composes the card and writes it; prints the file name (and the CRC-32 for JPEG).
// Throws kw::Error for bad input.
void RunCompose(const ComposeOptions& options);

}  // namespace kw::cli
