#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "card/CardComposer.h"
#include "gallery/Gallery.h"

namespace kw {

// What the gallery window shows of a place, decided here so that the window only displays it.

// Composes the card of a used place with the gallery's template and set name and the place
// number as card number; the result is the composer's ComposedCard(). False, composing
// nothing, for a free place.
bool ComposePlace(CardComposer& composer, const Gallery& gallery, int index);

// Which parts a card's hint shows (the [GalleryHint] settings).
struct HintOptions {
    bool CardNumber = true;
    bool GameID = false;
    bool GameName = true;
    bool CutGameName = true;
};

// The catalogue's title look-up for an ID text; its answer ends in two characters that are
// not part of the title. Windows-1251 text.
using GameNameLookup = std::function<std::string(std::string_view idText, bool shorten)>;

// The hint of a place in Windows-1251 (lines joined by CR LF); empty for a free place.
std::string CardHint(const Gallery& gallery, int index, const HintOptions& options,
                     const GameNameLookup& gameNameById);

// The window title in UTF-8: Галерея [SET] (common+rare+unique=total), " *" when changed.
std::string GalleryCaption(const Gallery& gallery, bool changed);

}  // namespace kw
