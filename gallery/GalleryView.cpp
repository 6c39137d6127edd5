/*
 * Works out what the gallery window shows of a place: the composed card, the hint text and the
 * window title. ComposePlace combines the place's own attributes with the gallery-wide template
 * and set name and the place's card number, then hands the picture to the composer. Free places
 * yield nothing.
 */
#include "gallery/GalleryView.h"

#include "base/Cp1251.h"

namespace kw {

bool ComposePlace(CardComposer& composer, const Gallery& gallery, int index) {
    const GalleryPlace& card = gallery.Place(index);
    if (!card.Used()) {
        return false;
    }
    CardAttributes attributes = card.Attributes();
    // Any template index other than 1, including a damaged value, selects template 0.
    attributes.TemplateIndex = gallery.Params().TemplateIndex() == 1 ? 1 : 0;
    // Card numbers count from 1, so place 0 becomes card 1.
    attributes.CardNumber = index + 1;
    attributes.SetName = gallery.Params().SetName();
    composer.SetAttributes(attributes);
    composer.Compose(card.Picture());
    return true;
}

std::string CardHint(const Gallery& gallery, int index, const HintOptions& options,
                     const GameNameLookup& gameNameById) {
    const GalleryPlace& card = gallery.Place(index);
    if (!card.Used()) {
        return {};
    }
    std::string text;
    if (options.CardNumber) {
        // Each part added here ends in CR LF, while the look-up's answer ends in two characters of
        // its own. Cutting the last two therefore leaves the lines joined without a trailing pair.
        text += "#" + PlaceNumber(index) + "\r\n";
    }
    if (options.GameID) {
        text += "[" + card.Data().GameNumber() + "]\r\n";
    }
    if (options.GameName && gameNameById) {
        // The stored Windows-1251 game number goes to the look-up, and CutGameName decides whether
        // the title is shortened.
        text += gameNameById(card.Data().GameNumber(), options.CutGameName);
    }
    if (text.size() >= 2) {
        text.resize(text.size() - 2);
    }
    return text;
}

std::string GalleryCaption(const Gallery& gallery, bool changed) {
    const CardCounts n = gallery.CountCards();
    // The set name is stored in Windows-1251 and converted to UTF-8; the counts come straight from
    // CountCards.
    std::string title = "Галерея [" + cp1251::ToUtf8(gallery.Params().SetName()) + "] (" +
                        std::to_string(n.Common) + "+" + std::to_string(n.Rare) + "+" +
                        std::to_string(n.Unique) + "=" + std::to_string(n.Total) + ")";
    if (changed) {
        title += " *";
    }
    return title;
}

}  // namespace kw
