#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

// The program's help: one HTML page per topic ("Pixwerk" for the main window, "Gallery" for
// the gallery window), named after the topic with ".html".
inline constexpr std::string_view kHelpTopicMain = "Pixwerk";
inline constexpr std::string_view kHelpTopicGallery = "Gallery";

// The folder of the pages: "help" beside the executable (the build tree, a portable copy) when
// it exists, else the installed ../share/kardwerk/help.
std::filesystem::path ChooseHelpDir(const std::filesystem::path& exeDir);

// What the help command does: open the page, or show the message in a warning box with the
// caption "Справка" when the page is missing.
struct HelpLookup {
    std::optional<std::filesystem::path> page;
    std::string message;
    static constexpr std::string_view kCaption = "Справка";
};
HelpLookup FindHelpPage(const std::filesystem::path& helpDir, std::string_view topic);

}  // namespace kw
