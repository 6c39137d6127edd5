/*
 * Looks up built-in assets by exact name in the generated lists and returns their bytes. Bitmaps
 * are also decoded from BMP and forced to the 24-bit format. A name that matches nothing throws
 * kw::Error.
 */
#include "card/TemplateAssets.h"

#include <algorithm>

#include "base/Error.h"
#include "card/EmbeddedAssets.h"
#include "codecs/BmpCodec.h"

namespace kw {
namespace {

std::span<const uint8_t> FindAsset(std::span<const embedded::Asset> assets, std::string_view name) {
    // This is a linear search. The first asset with an equal name wins, so a later duplicate is
    // never returned.
    const auto found = std::find_if(assets.begin(), assets.end(),
                                    [name](const embedded::Asset& a) { return a.name == name; });
    if (found == assets.end()) {
        throw Error("В программе нет ресурса шаблона \"" + std::string(name) + "\"");
    }
    return *found->bytes;
}

}  // namespace

Bitmap24 LoadTemplateBitmap(std::string_view name) {
    // No asset list is searched for an empty name.
    if (name.empty()) {
        return Bitmap24();
    }
    Bitmap24 bitmap = DecodeBmp(FindAsset(embedded::BitmapAssets(), name));
    // The card works on 24-bit pictures whatever the asset's file format was.
    bitmap.SetFormat(BmpFormat{});
    return bitmap;
}

std::string LoadTemplateText(std::string_view name) {
    const std::span<const uint8_t> bytes = FindAsset(embedded::TextAssets(), name);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace kw
