/*
 * Builds the status bar's four texts from the gallery and the window's state. MakeGalleryStatus
 * only gathers what CardCountText, FileStatusText, SelectedText and PlaceStatusText return.
 * PlaceStatusText asks the catalogue look-up for a title and flattens it into one UTF-8 line.
 * Gallery texts are stored in Windows-1251 and are converted to UTF-8 before they leave here.
 */
#include "gallery/GalleryStatus.h"

#include <algorithm>
#include <filesystem>

#include "base/Cp1251.h"

namespace kw {
namespace {

// The look-up's answer ends in two characters that are not part of the title, and a long
// title may be wrapped into lines; the status bar has room for one line.
std::string OneLineTitle(std::string title) {
    // A shorter answer is kept whole, so an empty or one-character answer cannot underflow the
    // size.
    if (title.size() >= 2) {
        title.resize(title.size() - 2);
    }
    // CR is dropped and LF becomes a space, so a wrapped "Star\r\nPilots" reads "Star Pilots".
    std::erase(title, '\r');
    std::replace(title.begin(), title.end(), '\n', ' ');
    return cp1251::ToUtf8(title);
}

}  // namespace

GalleryStatusTexts MakeGalleryStatus(const Gallery& gallery, const GalleryStatusInput& input,
                                     const GameNameLookup& gameNameById) {
    return {CardCountText(gallery), FileStatusText(input.FileName, input.Changed),
            SelectedText(input.Selected), PlaceStatusText(gallery, input.HoverPlace, gameNameById)};
}

std::string SelectedText(int selected) {
    // A single selected place is the ordinary case and shows nothing; 5 gives "Выделено: 5".
    return selected > 1 ? "Выделено: " + std::to_string(selected) : std::string();
}

std::string CardCountText(const Gallery& gallery) {
    int used = 0;
    int locked = 0;
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        const GalleryPlace& card = gallery.Place(i);
        used += card.Used() ? 1 : 0;
        // A lock counts only on a used place; a free place whose Locked byte is set adds nothing.
        locked += card.Used() && card.Locked() ? 1 : 0;
    }
    // Free is kPlaces minus used, so every place counts as exactly one of the two.
    return "Карточек: " + std::to_string(used) +
           ", свободно: " + std::to_string(Gallery::kPlaces - used) +
           ", заблокировано: " + std::to_string(locked);
}

std::string FileStatusText(const std::string& fileName, bool changed) {
    // filename() drops the folder, so a full path shows only the file's own name.
    std::string text =
        fileName.empty() ? "Без имени" : std::filesystem::path(fileName).filename().string();
    if (changed) {
        text += " *";
    }
    return text;
}

std::string PlaceStatusText(const Gallery& gallery, int index, const GameNameLookup& gameNameById) {
    // When no card exists at the index, the result is an empty text rather than a place number.
    const GalleryPlace* card = gallery.CardAt(index);
    if (card == nullptr) {
        return {};
    }
    const std::string number = "#" + PlaceNumber(index);
    if (!card->Used()) {
        return number + " свободно";
    }
    const std::string game = card->Data().GameNumber();
    std::string text = number;
    // Without a look-up the text holds only the place number and the game number. The title is
    // always asked for in its shortened form.
    if (gameNameById) {
        text += " " + OneLineTitle(gameNameById(game, true));
    }
    // An empty game number adds no brackets.
    if (!game.empty()) {
        text += " [" + cp1251::ToUtf8(game) + "]";
    }
    return text;
}

}  // namespace kw
