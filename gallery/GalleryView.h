#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "card/PXCardCompiler.h"
#include "gallery/TMakerGallery.h"

namespace kw {

// What the gallery window shows of a place, decided here so that the window only displays it.

// Composes the card of a used place with the gallery's template and set name and the place
// number as card number; the result is the compiler's BitmapCompiledAllways(). The compiler
// is left suspended, so nothing is posted. False, composing nothing, for a free place.
bool ComposePlace(TPXCardCompiler& compiler, const TMakerGallery& gallery, int index);

// Which parts a card's hint shows (the [GalleryHint] settings).
struct THintOptions {
    bool CardNumber = true;
    bool GameID = false;
    bool GameName = true;
    bool CutGameName = true;
};

// The catalogue's title look-up for an ID text; its answer ends in two characters that are
// not part of the title. Windows-1251 text.
using TGameNameLookup = std::function<std::string(std::string_view idText, bool shorten)>;

// The hint of a place in Windows-1251 (lines joined by CR LF); empty for a free place.
std::string CardHint(const TMakerGallery& gallery, int index, const THintOptions& options,
                     const TGameNameLookup& gameNameById);

// The window title in UTF-8: Галерея [SET] (common+rare+unique=total), " *" when changed.
std::string GalleryCaption(const TMakerGallery& gallery, bool changed);

}  // namespace kw
