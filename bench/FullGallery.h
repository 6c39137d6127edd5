/*
 * Builds a gallery with every place filled, for benchmarks. Each card gets a 126 x 168 picture
 * seeded by its index plus one, a game number counting up from 4000, a name, and a kind that
 * cycles through the first three values.
 */
#pragma once

#include <string>

#include "gallery/Gallery.h"
#include "tests/JpegTestSupport.h"

namespace kw::bench {

// 99 used places, each with its own picture and names.
inline Gallery FullGallery() {
    Gallery gallery;
    gallery.Params().SetSetName("SET");
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        GalleryPlace& card = gallery.Place(i);
        card.Place(test::MakeCardPicture(126, 168, static_cast<uint32_t>(i) + 1));
        card.Data().SetGameNumber(std::to_string(4000 + i));
        card.Data().SetGameName("Game " + std::to_string(i));
        card.Data().SetCardType(static_cast<CardKind>(i % 3));
    }
    return gallery;
}

}  // namespace kw::bench
