/*
 * Keeps one gallery place as the stored record in data_ plus a picture shared through a pointer to
 * a const bitmap. Place checks the picture's size, wraps it and sets the Used byte. Clear resets
 * the flags, the type and the tail of the record, but leaves the picture alone. Attributes and
 * SetAttributes translate between the record's bytes and the composer's CardAttributes.
 * CopyAttributesFrom copies only texts and flags from another place.
 */
#include "gallery/GalleryPlace.h"

#include <algorithm>
#include <string>

#include "base/Error.h"

namespace kw {

// Both sides must match exactly, so a 168x126 picture lying on its side is rejected as well.
void CheckGalleryPictureSize(int width, int height) {
    if (width != GalleryPlace::kPictureWidth || height != GalleryPlace::kPictureHeight) {
        throw Error("Неверное разрешение рисунка - " + std::to_string(width) + "x" +
                    std::to_string(height) + " (должно быть 126x168)");
    }
}

void GalleryPlace::Clear() {
    // Works on a copy and assigns it at the end, so data_ changes in one step. Only the length
    // bytes of the three 33-byte text fields (2, 35, 68) are zeroed.
    GalleryCardData cleared = data_;
    auto& bytes = cleared.Bytes();
    bytes[0] = 0;                          // Used
    bytes[1] = 0;                          // Locked
    bytes[2] = bytes[35] = bytes[68] = 0;  // the three text lengths
    // Clears from offset 101, the first light flag, to the end of the record: lights, centring,
    // type and reserved bytes.
    std::fill(bytes.begin() + 101, bytes.end(), 0);
    // A cleared place centres its name, so this byte is set to 1 after the fill has zeroed it.
    cleared.SetCenterGameName(true);
    cleared.SetCardType(CardKind::Common);
    data_ = cleared;
}

void GalleryPlace::CopyAttributesFrom(const GalleryPlace& other) {
    const GalleryCardData& from = other.data_;
    data_.SetGameName(from.GameName());
    data_.SetGameName2(from.GameName2());
    data_.SetGameNumber(from.GameNumber());
    data_.SetCaptionLight(from.CaptionLight());
    data_.SetFrameLight(from.FrameLight());
    data_.SetSetLight(from.SetLight());
    data_.SetCardNumberLight(from.CardNumberLight());
    data_.SetCenterGameName(from.CenterGameName());
}

void GalleryPlace::Place(Bitmap24 picture) {
    CheckGalleryPictureSize(picture.Width(), picture.Height());
    // The size check runs first, so a rejected picture leaves the old picture and the Used byte
    // untouched. Copies of the place then share this one bitmap.
    picture_ = std::make_shared<const Bitmap24>(std::move(picture));
    data_.SetUsed(true);
}

const Bitmap24& GalleryPlace::Picture() const {
    // Returned for a place with no picture pointer; being static, the reference stays valid after
    // the call returns.
    static const Bitmap24 none;
    return picture_ ? *picture_ : none;
}

CardAttributes GalleryPlace::Attributes() const {
    CardAttributes a;
    a.GameName = data_.GameName();
    a.GameName2 = data_.GameName2();
    a.GameNumber = data_.GameNumber();
    a.CenterGameName = data_.CenterGameName();
    const uint8_t type = data_.CardTypeByte();
    // A damaged type byte above 2 reads as Common: 7 gives Common, while 2 is cast as it is.
    a.CardType = type <= 2 ? static_cast<CardKind>(type) : CardKind::Common;
    a.CaptionLight = data_.CaptionLight();
    a.FrameLight = data_.FrameLight();
    a.SetLight = data_.SetLight();
    a.CardNumberLight = data_.CardNumberLight();
    return a;
}

void GalleryPlace::SetAttributes(const CardAttributes& a) {
    data_.SetGameName(a.GameName);
    data_.SetGameName2(a.GameName2);
    data_.SetGameNumber(a.GameNumber);
    data_.SetCenterGameName(a.CenterGameName);
    data_.SetCardType(a.CardType);
    data_.SetCaptionLight(a.CaptionLight);
    data_.SetFrameLight(a.FrameLight);
    data_.SetSetLight(a.SetLight);
    data_.SetCardNumberLight(a.CardNumberLight);
}

}  // namespace kw
