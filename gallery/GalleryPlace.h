#pragma once

#include <memory>

#include "base/Bitmap24.h"
#include "card/CardAttributes.h"
#include "gallery/GalleryRecords.h"

namespace kw {

// One place of a gallery: the bare 126 x 168 picture under the template and the card's data.
// The picture only counts while the data's Used flag is set. Pictures are never changed once
// placed, so copies of a place (the gallery's history keeps them) share theirs.
class GalleryPlace {
public:
    static constexpr int kPictureWidth = 126;
    static constexpr int kPictureHeight = 168;

    GalleryPlace() { Clear(); }

    // A free place again: no texts, no lights, centred name, common type, reserved bytes zero.
    // The picture and the text bytes beyond each text's length stay.
    void Clear();
    // Takes the texts, light flags and centring of the other card; type, use, lock and picture
    // stay as they are.
    void CopyAttributesFrom(const GalleryPlace& other);

    // Makes the place used with this picture, which keeps its own pixel format. Throws
    // kw::Error unless the picture is 126 x 168.
    void Place(Bitmap24 picture);
    const Bitmap24& Picture() const;
    // The picture as shared with copies of this place; null for a place never given one.
    const std::shared_ptr<const Bitmap24>& SharedPicture() const { return picture_; }
    // Puts back a picture this place or another once had, with the data as it was then.
    void Restore(const GalleryCardData& data, std::shared_ptr<const Bitmap24> picture) {
        data_ = data;
        picture_ = std::move(picture);
    }

    // The card's texts, lights and type in the form the card composer takes. The set name, the
    // number and the template belong to the gallery and are left at their defaults.
    CardAttributes Attributes() const;
    // Sets the texts (each cut to 32 characters), the lights, the centring and the type.
    void SetAttributes(const CardAttributes& attributes);

    GalleryCardData& Data() { return data_; }
    const GalleryCardData& Data() const { return data_; }
    bool Used() const { return data_.Used(); }
    bool Locked() const { return data_.Locked(); }

private:
    std::shared_ptr<const Bitmap24> picture_;
    GalleryCardData data_;
};

// Throws kw::Error naming the size unless the picture can lie in a gallery place.
void CheckGalleryPictureSize(int width, int height);

}  // namespace kw
