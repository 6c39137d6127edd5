#pragma once

#include <string>

#include "base/Bitmap24.h"
#include "gallery/Gallery.h"
#include "tests/JpegTestSupport.h"

namespace kw::test {

// A used card in place `index` with its own picture, its game number and type.
inline GalleryPlace& PutCard(Gallery& gallery, int index, const std::string& gameNumber,
                             CardKind type = CardKind::Common) {
    GalleryPlace& card = gallery.Place(index);
    card.Place(MakeCardPicture(126, 168, static_cast<uint32_t>(index) + 1));
    card.Data().SetGameNumber(gameNumber);
    card.Data().SetGameName("Game " + gameNumber);
    card.Data().SetCardType(type);
    return card;
}

// Game numbers of places first..last, "-" for a free place: a compact picture of the order.
inline std::string Layout(const Gallery& gallery, int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) {
        const GalleryPlace& card = gallery.Place(i);
        text += card.Used() ? card.Data().GameNumber() : "-";
        text += card.Locked() ? "*" : "";
        text += i < last ? " " : "";
    }
    return text;
}

}  // namespace kw::test
