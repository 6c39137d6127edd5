/*
 * Keeps one gallery place as a TGalleryCardData record and a Bitmap24 held by value. Place checks
 * the picture's size, then takes the picture and marks the record used. Clear resets the flags,
 * the type and the bytes from 101 on, but keeps the picture. Attributes and SetAttributes
 * translate between the record and CardAttributes. CopyAttributesFrom copies only texts and flags,
 * leaving type, use, lock and picture as they were.
 */
#include "gallery/TOneGalleryCard.h"

#include <algorithm>
#include <string>

#include "card/KwError.h"

namespace kw {

void CheckGalleryPictureSize(int width, int height) {
    if (width != TOneGalleryCard::kPictureWidth || height != TOneGalleryCard::kPictureHeight) {
        throw Error("Неверное разрешение рисунка - " + std::to_string(width) + "x" +
                    std::to_string(height) + " (должно быть 126x168)");
    }
}

void TOneGalleryCard::Clear() {
    // Works on a copy and assigns it at the end, so data_ changes in one step.
    TGalleryCardData cleared = data_;
    auto& bytes = cleared.Bytes();
    bytes[0] = 0;                          // Used
    bytes[1] = 0;                          // Locked
    // Only the length bytes are zeroed, so the characters behind them survive but read as empty
    // texts.
    bytes[2] = bytes[35] = bytes[68] = 0;  // the three text lengths
    // Clears from the first light flag at 101 to the record's end: lights, centring, type and
    // reserved bytes.
    std::fill(bytes.begin() + 101, bytes.end(), 0);
    // A cleared place centres its name, so this byte is set again after the fill zeroed it.
    cleared.SetCenterGameName(true);
    cleared.SetCardType(TCardType::ctCommon);
    data_ = cleared;
}

void TOneGalleryCard::CopyAttributesFrom(const TOneGalleryCard& other) {
    const TGalleryCardData& from = other.data_;
    data_.SetGameName(from.GameName());
    data_.SetGameName2(from.GameName2());
    data_.SetGameNumber(from.GameNumber());
    data_.SetCaptionLight(from.CaptionLight());
    data_.SetBorderLignt(from.BorderLignt());
    data_.SetSetLight(from.SetLight());
    data_.SetCardNumberLight(from.CardNumberLight());
    data_.SetCenterGameName(from.CenterGameName());
}

void TOneGalleryCard::Place(Bitmap24 picture) {
    CheckGalleryPictureSize(picture.Width(), picture.Height());
    // The check runs first, so a wrong-sized picture leaves both the stored picture and the Used
    // byte unchanged.
    picture_ = std::move(picture);
    data_.SetUsed(true);
}

CardAttributes TOneGalleryCard::Attributes() const {
    CardAttributes a;
    a.GameName = data_.GameName();
    a.GameName2 = data_.GameName2();
    a.GameNumber = data_.GameNumber();
    a.CenterGameName = data_.CenterGameName();
    const uint8_t type = data_.CardTypeByte();
    // A type byte above 2, as a damaged file may hold, reads as ctCommon; 0 to 2 are cast
    // directly.
    a.CardType = type <= 2 ? static_cast<TCardType>(type) : TCardType::ctCommon;
    a.CaptionLight = data_.CaptionLight();
    a.BorderLignt = data_.BorderLignt();
    a.SetLight = data_.SetLight();
    a.CardNumberLight = data_.CardNumberLight();
    return a;
}

void TOneGalleryCard::SetAttributes(const CardAttributes& a) {
    data_.SetGameName(a.GameName);
    data_.SetGameName2(a.GameName2);
    data_.SetGameNumber(a.GameNumber);
    data_.SetCenterGameName(a.CenterGameName);
    // The type is stored as its underlying value, so Attributes reads the same kind back for
    // values 0 to 2.
    data_.SetCardType(a.CardType);
    data_.SetCaptionLight(a.CaptionLight);
    data_.SetBorderLignt(a.BorderLignt);
    data_.SetSetLight(a.SetLight);
    data_.SetCardNumberLight(a.CardNumberLight);
}

}  // namespace kw
