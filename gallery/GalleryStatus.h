#pragma once

#include <string>

#include "gallery/Gallery.h"
#include "gallery/GalleryView.h"

namespace kw {

// The gallery window's status bar, one UTF-8 text per field, decided here so that the window
// only displays them.
struct GalleryStatusTexts {
    std::string Cards;     // used, free and locked places
    std::string File;      // the file's name and the changed mark
    std::string Selected;  // how many places are selected; empty for one or none
    std::string Place;     // the place under the mouse; empty for none
};

struct GalleryStatusInput {
    std::string FileName;  // empty: never saved
    bool Changed = false;
    int HoverPlace = -1;  // -1: the mouse is over no place
    int Selected = 0;
};

GalleryStatusTexts MakeGalleryStatus(const Gallery& gallery, const GalleryStatusInput& input,
                                     const GameNameLookup& gameNameById);

// "Карточек: 12, свободно: 87, заблокировано: 3".
std::string CardCountText(const Gallery& gallery);
// "Выделено: 5" for a selection of several places, else empty.
std::string SelectedText(int selected);
// The file's own name without its folder ("Без имени" for none), " *" when changed.
std::string FileStatusText(const std::string& fileName, bool changed);
// "#05 Star Pilots [4711]" for a used place: the place number, the catalogue's title on one
// line and the game number; "#05 свободно" for a free one; empty outside the places.
std::string PlaceStatusText(const Gallery& gallery, int index, const GameNameLookup& gameNameById);

}  // namespace kw
