#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Bitmap24.h"
#include "card/CardAttributes.h"
#include "gallery/Gallery.h"

namespace kw {

// The model side of the gallery window's commands.

// The figures the import reports.
struct ImportSummary {
    int Chosen = 0;
    int Added = 0;
    int WrongSize = 0;
    int Errors = 0;
    int NoPlace = 0;
    std::vector<int> Places;  // the places filled, in order
};

// Where a new card goes: the current place when it is free, else the first free one; -1 when
// the gallery is full.
int LandingPlace(const Gallery& gallery, int current);

// The first free place at `from` or after it, else the first free place; -1 for a full gallery.
int NextFreePlace(const Gallery& gallery, int from);

// Puts every 126 x 168 picture (of any kind ReadPictureFile reads; a BMP in its own pixel
// format) into the next free place from `from` on (then from the first). A file that cannot be
// read as a picture counts as an error, a
// picture of another size as wrong size, a picture without a free place as no place; the
// import goes on with the next file.
ImportSummary ImportPictures(Gallery& gallery, const std::vector<std::filesystem::path>& files,
                             int from = 0);
// The summary box text (UTF-8, lines separated by a single CR).
std::string ImportSummaryText(const ImportSummary& summary);

// Puts the bare 126 x 168 crop and the card's texts (cut to 32 characters), lights, centring
// and type into the first free place and returns it, or -1 (nothing changed) when the
// gallery is full. The set name, number and template of `attributes` are the gallery's
// business and not taken.
int AddCard(Gallery& gallery, const Bitmap24& crop, const CardAttributes& attributes);

// The flags a click or a command toggles on a card.
enum class CardFlag { CaptionLight, FrameLight, SetLight, CardNumberLight, Locked };
void ToggleFlag(GalleryPlace& card, CardFlag flag);
// Which flag a Ctrl+click at (x, y) of a place image toggles: the lock inside the picture,
// the caption along the top, the set name or the number along the bottom, else the frame.
CardFlag FlagAtCardPoint(int x, int y);

}  // namespace kw
