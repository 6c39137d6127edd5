/*
 * Helpers that the gallery subcommands share. They load a gallery with an error on failure, read
 * the user's settings while reporting problems on standard error, register the place argument, and
 * define the card attribute options. AddCardOptions records each CLI::Option pointer in
 * CardOptions. After parsing, ApplyCardOptions copies only the options the user actually gave onto
 * the attributes it receives, so it must run after CLI11 has parsed, with the same CardOptions.
 */
#include "cli/GalleryCommandSupport.h"

#include <cstdio>
#include <map>

#include "base/Error.h"
#include "cli/CliText.h"
#include "settings/IniFile.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsPath.h"

namespace kw::cli {
namespace {

// The keys match the IsMember check on --type, so at() finds every value that passed parsing.
const std::map<std::string, CardKind> kCardTypes = {
    {"common", CardKind::Common}, {"rare", CardKind::Rare}, {"unique", CardKind::Unique}};

// A null pointer, as left when AddCardOptions was never called, counts as not given.
bool Given(const CLI::Option* option) {
    return option != nullptr && option->count() > 0;
}

}  // namespace

Gallery LoadGallery(const std::filesystem::path& file) {
    Gallery gallery;
    // Any failure of LoadFromFile is reported as the file not being found.
    if (!gallery.LoadFromFile(file)) {
        throw Error("Файл галереи \"" + file.string() + "\" не найден");
    }
    return gallery;
}

IniDocument UserSettings() {
    const IniFile file(ChooseSettingsPath(ExecutableDir(), ProcessEnvironment()));
    SettingsAtStart start = ReadSettingsAtStart(file, settings::GalleryDefaults::kSection);
    // Each problem is printed once with the tool's prefix; the values are returned even when there
    // were messages.
    for (const std::string& message : start.report) {
        std::fprintf(stderr, "kardwerk-cli: %s\n", message.c_str());
    }
    return std::move(start.values);
}

void AddPlaceArgument(CLI::App* cmd, const char* name, int& place, const char* description) {
    // CLI11 rejects values outside 1..99 at parse time as a usage error.
    cmd->add_option(name, place, description)->required()->check(CLI::Range(1, 99));
}

void AddCardOptions(CLI::App* cmd, CardOptions& o) {
    o.gameNameOpt =
        cmd->add_option("--game-name", o.gameName, "Game name, first line (at most 32 characters)");
    o.gameName2Opt = cmd->add_option("--game-name2", o.gameName2,
                                     "Game name, second line (at most 32 characters)");
    // The '!' prefix makes --no-center a negating name that sets center to false; either name
    // makes the option count as given.
    o.centerOpt = cmd->add_flag("--center,!--no-center", o.center,
                                "Centre the game-name lines or not (not given: a new card's are "
                                "not centred, a card's own setting stays)");
    o.gameNumberOpt = cmd->add_option(
        "--game-number", o.gameNumber,
        "Game ID for the file names (digits and Latin letters, at most 16; default NA)");
    o.typeOpt = cmd->add_option("--type", o.type, "Card type: common, rare or unique")
                    ->check(CLI::IsMember({"common", "rare", "unique"}));
    o.lightCaptionOpt = cmd->add_flag("--light-caption,!--dark-caption", o.lightCaption,
                                      "Light or dark caption line");
    o.lightFrameOpt = cmd->add_flag("--light-frame,!--dark-frame", o.lightFrame,
                                    "Light or dark frame of a common card");
    o.lightSetOpt = cmd->add_flag("--light-set,!--dark-set", o.lightSet, "Light or dark set name");
    o.lightNumberOpt =
        cmd->add_flag("--light-number,!--dark-number", o.lightNumber, "Light or dark card number");
}

// The attributes arrive by value and are returned, so the caller's base is left untouched.
CardAttributes ApplyCardOptions(const CardOptions& o, CardAttributes a) {
    if (Given(o.gameNameOpt)) {
        a.GameName = CardText(o.gameName, "Название игры", 32);
    }
    if (Given(o.gameName2Opt)) {
        a.GameName2 = CardText(o.gameName2, "Вторая строка названия", 32);
    }
    if (Given(o.gameNumberOpt)) {
        a.GameNumber = CodeText(o.gameNumber, "Номер игры", 16);
    }
    if (Given(o.typeOpt)) {
        a.CardType = kCardTypes.at(o.type);
    }
    // Pairs each flag option with the attribute field it writes and the parsed value; the field
    // pointers point into the local copy a.
    const std::pair<const CLI::Option*, std::pair<bool*, bool>> flags[] = {
        {o.centerOpt, {&a.CenterGameName, o.center}},
        {o.lightCaptionOpt, {&a.CaptionLight, o.lightCaption}},
        {o.lightFrameOpt, {&a.FrameLight, o.lightFrame}},
        {o.lightSetOpt, {&a.SetLight, o.lightSet}},
        {o.lightNumberOpt, {&a.CardNumberLight, o.lightNumber}},
    };
    for (const auto& [option, target] : flags) {
        if (Given(option)) {
            *target.first = target.second;
        }
    }
    return a;
}

}  // namespace kw::cli
