#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// The files of a folder as a fill of the gallery sees them: every file that is not hidden, in
// the order a file manager shows them (numbers in names by their value, then case-blind).
// Throws kw::Error when the folder cannot be read.
std::vector<std::filesystem::path> FolderFiles(const std::filesystem::path& folder);

// Whether the name ends in the extension of a picture format the program reads.
bool HasPictureExtension(const std::filesystem::path& file);

// Whether name a comes before name b: runs of digits compare by their value, letters without
// regard to case, and names equal that way by their bytes.
bool NameBefore(std::string_view a, std::string_view b);

// A file's name without its extension as a card's game name: in the gallery's code page, a
// character it cannot hold as '?', cut to the 32 characters a card takes.
std::string GameNameFromFile(const std::filesystem::path& file);

}  // namespace kw
