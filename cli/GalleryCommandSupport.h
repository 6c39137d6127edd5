#pragma once

#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "card/CardAttributes.h"
#include "gallery/Gallery.h"
#include "settings/IniDocument.h"

namespace kw::cli {

// What the subcommands of "kardwerk-cli gallery" share.

// A gallery file that must exist; throws kw::Error when it is missing or bad.
Gallery LoadGallery(const std::filesystem::path& file);

// The user's settings, from the file the program finds; what is wrong with the file (it cannot be
// read, or a number of [GalleryDefaults] lies outside its range) is said on standard error, in
// the program's words, and the defaults stand in for what cannot be read.
IniDocument UserSettings();

// Place numbers are given as 1..99; the model counts from 0.
void AddPlaceArgument(CLI::App* cmd, const char* name, int& place, const char* description);

// The card attribute options shared by "add" and "card". Each option counts only when given,
// so "card" changes nothing it was not told to.
struct CardOptions {
    std::string gameName, gameName2, gameNumber = "NA", type = "common";
    bool center = false, lightCaption = false, lightFrame = false, lightSet = false,
         lightNumber = false;
    CLI::Option *gameNameOpt = nullptr, *gameName2Opt = nullptr, *gameNumberOpt = nullptr,
                *typeOpt = nullptr, *centerOpt = nullptr, *lightCaptionOpt = nullptr,
                *lightFrameOpt = nullptr, *lightSetOpt = nullptr, *lightNumberOpt = nullptr;
};
void AddCardOptions(CLI::App* cmd, CardOptions& o);
// The attributes with the given options applied over `base`.
CardAttributes ApplyCardOptions(const CardOptions& o, CardAttributes base);

}  // namespace kw::cli
