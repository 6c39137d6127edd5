/*
 * The model-side helpers for the gallery window's commands: finding free places, importing picture
 * files into them, the import report text, adding a cropped card, and the card flags. Import fills
 * places in order from a starting place, wrapping to the first free place. Each file that cannot
 * be placed is counted by its reason while the import continues.
 */
#include "gallery/GalleryCommands.h"

#include <algorithm>
#include <exception>

#include "codecs/PictureFile.h"

namespace kw {

int LandingPlace(const Gallery& gallery, int current) {
    const GalleryPlace* place = gallery.CardAt(current);
    return place != nullptr && !place->Used() ? current : gallery.FirstFreeIndex();
}

int NextFreePlace(const Gallery& gallery, int from) {
    // A negative `from` scans from place 0. When nothing is free at `from` or after it, the first
    // free place is used, which is -1 for a full gallery.
    for (int i = std::max(0, from); i < Gallery::kPlaces; ++i) {
        if (!gallery.Place(i).Used()) {
            return i;
        }
    }
    return gallery.FirstFreeIndex();
}

ImportSummary ImportPictures(Gallery& gallery, const std::vector<std::filesystem::path>& files,
                             int from) {
    ImportSummary summary;
    for (const auto& file : files) {
        ++summary.Chosen;
        Bitmap24 picture;
        try {
            picture = ReadPictureFile(file);
        } catch (const std::exception&) {
            ++summary.Errors;
            continue;
        }
        if (picture.Width() != GalleryPlace::kPictureWidth ||
            picture.Height() != GalleryPlace::kPictureHeight) {
            ++summary.WrongSize;
            continue;
        }
        const int place = NextFreePlace(gallery, from);
        if (place < 0) {
            ++summary.NoPlace;
            continue;
        }
        gallery.Place(place).Place(std::move(picture));
        summary.Places.push_back(place);
        ++summary.Added;
        // The next search starts after the place just filled, so files take places in their order.
        // It wraps to earlier free places only when none are left after it.
        from = place + 1;
    }
    return summary;
}

std::string ImportSummaryText(const ImportSummary& s) {
    // Lines are separated by a single CR, and a line of 32 dashes follows the count of chosen
    // pictures.
    return "Выбрано рисунков: " + std::to_string(s.Chosen) + "\r" + std::string(32, '-') +
           "\rДобавлено: " + std::to_string(s.Added) +
           "\rНеверный размер: " + std::to_string(s.WrongSize) +
           "\rОшибки: " + std::to_string(s.Errors) + "\rНет места: " + std::to_string(s.NoPlace);
}

int AddCard(Gallery& gallery, const Bitmap24& crop, const CardAttributes& attributes) {
    const int place = gallery.FirstFreeIndex();
    if (place < 0) {
        return -1;
    }
    GalleryPlace& card = gallery.Place(place);
    card.Place(crop);
    card.SetAttributes(attributes);
    return place;
}

void ToggleFlag(GalleryPlace& card, CardFlag flag) {
    GalleryCardData& d = card.Data();
    switch (flag) {
        case CardFlag::CaptionLight:
            d.SetCaptionLight(!d.CaptionLight());
            break;
        case CardFlag::FrameLight:
            d.SetFrameLight(!d.FrameLight());
            break;
        case CardFlag::SetLight:
            d.SetSetLight(!d.SetLight());
            break;
        case CardFlag::CardNumberLight:
            d.SetCardNumberLight(!d.CardNumberLight());
            break;
        case CardFlag::Locked:
            d.SetLocked(!d.Locked());
            break;
    }
}

CardFlag FlagAtCardPoint(int x, int y) {
    // The frame is a 10-pixel band around the picture. Clicks inside it belong to the lock, the
    // top band to the caption, the left and right bands to the frame, and the bottom band is split
    // at x 64 between the set name and the card number.
    if (x >= 10 && x <= 116 && y >= 10 && y <= 158) {
        return CardFlag::Locked;
    }
    if (y < 10) {
        return CardFlag::CaptionLight;
    }
    if (y > 158) {
        return x < 64 ? CardFlag::SetLight : CardFlag::CardNumberLight;
    }
    return CardFlag::FrameLight;
}

}  // namespace kw
