/*
 * Chooses the help folder beside the executable or in the installed share tree, and resolves a
 * topic to its HTML page there, or to a message naming the missing file.
 */
#include "settings/HelpPages.h"

#include <algorithm>

namespace kw {

std::filesystem::path ChooseHelpDir(const std::filesystem::path& exeDir) {
    std::error_code ec;
    const auto beside = exeDir / "help";
    // A failed check counts as absent, and the fallback is returned without checking that it
    // exists.
    if (std::filesystem::is_directory(beside, ec)) {
        return beside;
    }
    return (exeDir / ".." / "share" / "kardwerk" / "help").lexically_normal();
}

HelpLookup FindHelpPage(const std::filesystem::path& helpDir, std::string_view topic) {
    const std::string name = std::string(topic) + ".html";
    // A topic is a plain page name, never a path out of the help folder.
    const bool plain = !topic.empty() && std::all_of(topic.begin(), topic.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    const auto page = helpDir / name;
    std::error_code ec;
    // An empty topic or one with a non-alphanumeric byte gets the same missing-file message; on
    // success the message stays empty.
    if (plain && std::filesystem::is_regular_file(page, ec)) {
        return {page, {}};
    }
    return {std::nullopt, "Отсутствует файл справки " + page.string()};
}

}  // namespace kw
