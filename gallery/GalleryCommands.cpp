#include "gallery/GalleryCommands.h"

#include <exception>

#include "card/BmpCodec.h"

namespace kw {

TImportSummary ImportPictures(TMakerGallery& gallery,
                              const std::vector<std::filesystem::path>& files) {
    TImportSummary summary;
    for (const auto& file : files) {
        ++summary.Chosen;
        Bitmap24 picture;
        try {
            picture = ReadBmpFile(file);
        } catch (const std::exception&) {
            ++summary.Errors;
            continue;
        }
        if (picture.Width() != TOneGalleryCard::kPictureWidth ||
            picture.Height() != TOneGalleryCard::kPictureHeight) {
            ++summary.WrongSize;
            continue;
        }
        const int place = gallery.FirstFreeIndex();
        if (place < 0) {
            ++summary.NoPlace;
            continue;
        }
        gallery.Place(place).Place(std::move(picture));
        summary.Places.push_back(place);
        ++summary.Added;
    }
    return summary;
}

std::string ImportSummaryText(const TImportSummary& s) {
    return "Выбрано рисунков: " + std::to_string(s.Chosen) + "\r" + std::string(32, '-') +
           "\rДобавлено: " + std::to_string(s.Added) +
           "\rНеверный размер: " + std::to_string(s.WrongSize) +
           "\rОшибки: " + std::to_string(s.Errors) + "\rНет места: " + std::to_string(s.NoPlace);
}

int AddCard(TMakerGallery& gallery, const Bitmap24& crop, const CardAttributes& attributes) {
    const int place = gallery.FirstFreeIndex();
    if (place < 0) {
        return -1;
    }
    TOneGalleryCard& card = gallery.Place(place);
    card.Place(crop);
    card.SetAttributes(attributes);
    return place;
}

void ToggleFlag(TOneGalleryCard& card, TCardFlag flag) {
    TGalleryCardData& d = card.Data();
    switch (flag) {
        case TCardFlag::CaptionLight:
            d.SetCaptionLight(!d.CaptionLight());
            break;
        case TCardFlag::BorderLignt:
            d.SetBorderLignt(!d.BorderLignt());
            break;
        case TCardFlag::SetLight:
            d.SetSetLight(!d.SetLight());
            break;
        case TCardFlag::CardNumberLight:
            d.SetCardNumberLight(!d.CardNumberLight());
            break;
        case TCardFlag::Locked:
            d.SetLocked(!d.Locked());
            break;
    }
}

TCardFlag FlagAtCardPoint(int x, int y) {
    if (x >= 10 && x <= 116 && y >= 10 && y <= 158) {
        return TCardFlag::Locked;
    }
    if (y < 10) {
        return TCardFlag::CaptionLight;
    }
    if (y > 158) {
        return x < 64 ? TCardFlag::SetLight : TCardFlag::CardNumberLight;
    }
    return TCardFlag::BorderLignt;
}

}  // namespace kw
