/*
 * Holds one card's attributes and two loaded templates. It renders the attribute texts into
 * per-template text bitmaps when setters change them, then lays everything over a crop in Compose.
 * Setters go through Store, so they act only on a real change: they re-render the affected text or
 * frame and mark the card outdated. Compose copies the crop, keeps it as source_ and the outlined
 * view, greys the margin, then blends the frame ring, badge, name bar, caption and texts in that
 * order. Text bitmaps and frameWork belong to each template, so a template switch re-renders them.
 */
#include "card/CardComposer.h"

#include <algorithm>

#include "base/Cp1251.h"
#include "card/CardNaming.h"
#include "card/PixelOperations.h"
#include "card/TemplateAssets.h"

namespace kw {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kUniqueRing = 0xFFEF6D;  // red 255, green 239, blue 109
constexpr uint32_t kLime = 0x00FF00;
constexpr int kFrameLeft = 9;
constexpr int kFrameTop = 9;
constexpr int kNameRowSingle = 141;
constexpr int kNameRowFirst = 128;
constexpr int kNameColumn = 14;
constexpr int kBadgeTop = 12;
constexpr int kBottomTextTop = 160;
constexpr int kCardNumberLeft = 98;
// The picture window between the frame's sides, where a game name shows whole.
constexpr int kWindowLeft = 10;
constexpr int kWindowRight = 117;

// Assigns and reports true only when the value differs, which lets each setter skip its re-render.
template <typename T>
bool Store(T& field, const T& value) {
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

}  // namespace

CardComposer::CardComposer()
    : compiled_(kCardWidth, kCardHeight),
      source_(kCardWidth, kCardHeight),
      outlined_(kCardWidth, kCardHeight) {
    LoadTemplate(0);
    LoadTemplate(1);
    captionLightImage_ = LoadTemplateBitmap("CAPTIONLIGHT");
    captionDarkImage_ = LoadTemplateBitmap("CAPTIONDARK");

    // Template 1's text bitmaps are rendered from empty text, using the same tracking its card
    // number uses later.
    Template& t1 = templates_[1];
    t1.attrFont.Tracking = 1;
    t1.attrFont.RenderText(t1.cardNumber.image, t1.cardNumber.mask, false, "");
    t1.attrFont.Tracking = 0;
    t1.attrFont.RenderText(t1.setName.image, t1.setName.mask, false, "");
    t1.gameFont.RenderLightText(t1.gameLine1.image, t1.gameLine1.mask, "");
    t1.gameFont.RenderLightText(t1.gameLine2.image, t1.gameLine2.mask, "");

    PrepareFrame();
    RenderCardNumber();
    RenderSetName();
    // Bits 1 and 2 both set, so both game-name lines of the current template 0 are rendered.
    RenderGameNames(3);
}

void CardComposer::LoadTemplate(int index) {
    Template& t = templates_[static_cast<size_t>(index)];
    // Template 1 uses the "ORIGINAL" assets and its own offsets. Only it loads a unique frame, so
    // template 0 draws a solid ring for unique cards.
    const bool original = index == 1;
    const std::string prefix = original ? "ORIGINAL" : "";
    t.rareBadge = LoadTemplateBitmap(prefix + "SIGNRARE");
    t.rareMask = LoadTemplateBitmap(prefix + "SIGNRAREMAP");
    t.uniqueBadge = LoadTemplateBitmap(prefix + "SIGNUNIQUE");
    t.uniqueMask = LoadTemplateBitmap(prefix + "SIGNUNIQUEMAP");
    t.frameRare = LoadTemplateBitmap(prefix + "FRAMERARE");
    if (original) {
        t.frameUnique = LoadTemplateBitmap("ORIGINALFRAMEUNIQUE");
    }
    t.nameBar1 = LoadTemplateBitmap(prefix + "GAMENAME1");
    t.nameBar2 = LoadTemplateBitmap(prefix + "GAMENAME2");
    t.captionMask = LoadTemplateBitmap(prefix + "CAPTIONMAP");
    t.rareX = original ? 85 : 87;
    t.uniqueX = original ? 78 : 80;
    t.setNameX = original ? 7 : 8;
    t.nameBarAlpha = original ? 128 : 140;
    t.ringOpacity = original ? 1.0 : 0.8;
    // frameWork starts as the rare frame; PrepareFrame replaces it or draws over it.
    t.frameWork = t.frameRare;
    t.attrFont.LoadFromResources("ATTRFONTLIGHT", "ATTRFONTDARK", "ATTRFONTMAP", "ATTRFONTDESCR");
    // The game font has no dark strip, so its dark cells repeat the light ones.
    t.gameFont.LoadFromResources("GAMENAMEFONT", "", prefix + "GAMENAMEFONTMAP", "GAMEFONTDESCR");
}

void CardComposer::SetGameName(const std::string& value) {
    if (Store(gameName_, value)) {
        RenderGameNames(1);
        outdated_ = true;
    }
}

void CardComposer::SetGameName2(const std::string& value) {
    if (Store(gameName2_, value)) {
        RenderGameNames(2);
        outdated_ = true;
    }
}

void CardComposer::SetSetName(const std::string& value) {
    if (Store(setName_, value)) {
        RenderSetName();
        outdated_ = true;
    }
}

void CardComposer::SetCardNumber(int value) {
    // The value is clamped before the comparison: 150 stores 99, and nothing happens if 99 is
    // already stored.
    if (Store(cardNumber_, std::clamp(value, 0, 99))) {
        RenderCardNumber();
        outdated_ = true;
    }
}

void CardComposer::SetCaptionLight(bool value) {
    if (Store(captionLight_, value)) {
        // The caption is picked from preloaded images at compose time, so nothing is rendered
        // here.
        outdated_ = true;
    }
}

void CardComposer::SetSetLight(bool value) {
    if (Store(setLight_, value)) {
        RenderSetName();
        outdated_ = true;
    }
}

void CardComposer::SetCardNumberLight(bool value) {
    if (Store(cardNumberLight_, value)) {
        RenderCardNumber();
        outdated_ = true;
    }
}

void CardComposer::SetFrameLight(bool value) {
    if (Store(frameLight_, value)) {
        PrepareFrame();
        outdated_ = true;
    }
}

void CardComposer::SetCardType(CardKind value) {
    if (Store(cardType_, value)) {
        PrepareFrame();
        outdated_ = true;
    }
}

void CardComposer::SetShowCompiled(bool value) {
    if (Store(showCompiled_, value)) {
        // Turning to the crop view rebuilds outlined_ only if LayTemplate left it stale.
        if (!showCompiled_ && outlineStale_) {
            Outline();
        }
        outdated_ = true;
    }
}

void CardComposer::SetCenterGameName(bool value) {
    if (Store(centerGameName_, value)) {
        outdated_ = true;
    }
}

void CardComposer::SetTemplateIndex(int index) {
    // Indices other than 0 and 1 are ignored.
    if (index == templateIndex_ || index < 0 || index > 1) {
        return;
    }
    templateIndex_ = index;
    // Each template holds its own text bitmaps, so all texts are rendered again into the new one.
    // The second line is rendered only when it is shown.
    RenderCardNumber();
    RenderSetName();
    RenderGameNames(1);
    if (!gameName2_.empty()) {
        RenderGameNames(2);
    }
    PrepareFrame();
    outdated_ = true;
}

void CardComposer::SetAttributes(const CardAttributes& a) {
    // The template is set first so the setters that follow render into the new template's bitmaps.
    SetTemplateIndex(a.TemplateIndex);
    SetGameName(a.GameName);
    SetGameName2(a.GameName2);
    SetCenterGameName(a.CenterGameName);
    SetGameNumber(a.GameNumber);
    SetSetName(a.SetName);
    SetCardNumber(a.CardNumber);
    SetCardType(a.CardType);
    SetCaptionLight(a.CaptionLight);
    SetFrameLight(a.FrameLight);
    SetSetLight(a.SetLight);
    SetCardNumberLight(a.CardNumberLight);
    outdated_ = true;
}

CardAttributes CardComposer::Attributes() const {
    CardAttributes a;
    a.GameName = gameName_;
    a.GameName2 = gameName2_;
    a.CenterGameName = centerGameName_;
    a.GameNumber = gameNumber_;
    a.SetName = setName_;
    a.CardNumber = cardNumber_;
    a.CardType = cardType_;
    a.CaptionLight = captionLight_;
    a.FrameLight = frameLight_;
    a.SetLight = setLight_;
    a.CardNumberLight = cardNumberLight_;
    a.TemplateIndex = templateIndex_;
    return a;
}

std::string CardComposer::FileName() const {
    // With seed 0 the number is not shuffled. Example: "AB", 5, rare, "12" gives "AB_05_1_12".
    return MakeCardFileName(setName_, cardNumber_, cardType_, gameNumber_, 0, 98);
}

const Bitmap24& CardComposer::BitmapCompiled() const {
    return showCompiled_ ? compiled_ : outlined_;
}

void CardComposer::RenderCardNumber() {
    Template& t = Current();
    // Always two digits after "#": 7 gives "#07".
    std::string text = "#";
    if (cardNumber_ < 10) {
        text += '0';
    }
    text += std::to_string(cardNumber_);
    // The attribute font is shared with the set name, so tracking 1 applies only while the number
    // renders and is reset to 0 afterwards.
    t.attrFont.Tracking = 1;
    t.attrFont.RenderText(t.cardNumber.image, t.cardNumber.mask, cardNumberLight_, text);
    t.attrFont.Tracking = 0;
}

void CardComposer::RenderSetName() {
    Template& t = Current();
    // The set name is rendered upper-cased.
    t.attrFont.RenderText(t.setName.image, t.setName.mask, setLight_, cp1251::ToUpper(setName_));
}

void CardComposer::RenderGameNames(int lines) {
    Template& t = Current();
    // lines is a bit mask: 1 for the first line, 2 for the second, 3 for both.
    if ((lines & 1) != 0) {
        penWidth1_ = t.gameFont.RenderLightText(t.gameLine1.image, t.gameLine1.mask, gameName_);
    }
    if ((lines & 2) != 0) {
        penWidth2_ = t.gameFont.RenderLightText(t.gameLine2.image, t.gameLine2.mask, gameName2_);
    }
}

void CardComposer::PrepareFrame() {
    Template& t = Current();
    const int w = t.frameWork.Width();
    const int h = t.frameWork.Height();
    switch (cardType_) {
        case CardKind::Common:
            // A common card draws a white or black outline onto whatever frameWork holds.
            DrawRectOutline(t.frameWork, frameLight_ ? kWhite : kBlack, 0, w, h, 0);
            break;
        case CardKind::Rare:
            t.frameWork = t.frameRare;
            break;
        case CardKind::Unique:
            // Template 0 has no unique frame, so a ring of kUniqueRing is drawn instead.
            if (t.frameUnique.Empty()) {
                DrawRectOutline(t.frameWork, kUniqueRing, 0, w, h, 0);
            } else {
                t.frameWork = t.frameUnique;
            }
            break;
    }
}

void CardComposer::Compose(const Bitmap24& crop) {
    // CopyRect leaves any part the crop does not cover untouched, so the card is blacked out
    // first.
    if (crop.Width() < kCardWidth || crop.Height() < kCardHeight) {
        compiled_.Fill(0, 0, 0);
    }
    compiled_.CopyRect(crop, 0, 0, kCardWidth, kCardHeight, 0, 0);
    LayTemplate();
    outdated_ = false;
}

void CardComposer::BlendText(const TextBitmaps& text, int top, int left) {
    // An empty rendered text is not blended.
    if (!text.image.Empty()) {
        BlendWithMask(compiled_, text.image, text.mask, top, left);
    }
}

// A centred line wider than the card would start left of it; it starts at the card's edge.
int CardComposer::NameColumn(int penWidth) const {
    // Example: pen width 40 gives column (126 - 40) / 2 = 43.
    return centerGameName_ ? std::max(0, (kCardWidth - penWidth) / 2) : kNameColumn;
}

bool CardComposer::GameNameFits(std::string_view line) const {
    // The column comes from the pen width, as when rendering; the fit test uses the glyphs'
    // covered width.
    const BitmapFont::Extent extent = Current().gameFont.Measure(line);
    const int column = NameColumn(extent.Pen);
    // Uncentred, the column is 14: width 100 ends at 114 and fits, while width 104 ends at 118 and
    // does not.
    return extent.Width <= BitmapFont::kMaxTextWidth && column >= kWindowLeft &&
           column + extent.Width <= kWindowRight;
}

bool CardComposer::SetNameFits(std::string_view name) const {
    const Template& t = Current();
    const int width = t.attrFont.Measure(cp1251::ToUpper(name)).Width;
    // The set name must end by column 98, where the card number starts.
    return width <= BitmapFont::kMaxTextWidth && t.setNameX + width <= kCardNumberLeft;
}

// The outlined crop is only shown while the composed card is not, so a drag with the card shown
// does not copy it on every step.
void CardComposer::Outline() {
    outlined_ = source_;
    DrawRectOutline(outlined_, kLime, 0, kCardWidth, kCardHeight, 0);
    outlineStale_ = false;
}

void CardComposer::LayTemplate() {
    // source_ keeps the crop as it was before any layer is laid.
    source_ = compiled_;
    outlineStale_ = true;
    if (!showCompiled_) {
        Outline();
    }
    // The margin is greyed before the frame ring is blended over it.
    GrayscaleMargin(compiled_, 9);

    const Template& t = Current();
    // Common cards blend their ring at half opacity; the others use the template's opacity.
    const double opacity = cardType_ == CardKind::Common ? 0.5 : t.ringOpacity;
    BlendFrameRing(compiled_, t.frameWork, kFrameLeft, opacity, 1, kFrameTop);

    if (cardType_ == CardKind::Rare) {
        BlendWithMask(compiled_, t.rareBadge, t.rareMask, kBadgeTop, t.rareX);
    } else if (cardType_ == CardKind::Unique) {
        BlendWithMask(compiled_, t.uniqueBadge, t.uniqueMask, kBadgeTop, t.uniqueX);
    }

    // Two names get the taller bar at row 127, one name gets the bar at row 140, and no name gets
    // no bar.
    if (!gameName2_.empty()) {
        BlendConstant(compiled_, t.nameBar2, t.nameBarAlpha, 127, 10);
    } else if (!gameName_.empty()) {
        BlendConstant(compiled_, t.nameBar1, t.nameBarAlpha, 140, 10);
    }

    BlendWithMask(compiled_, captionLight_ ? captionLightImage_ : captionDarkImage_, t.captionMask,
                  0, 12);
    BlendText(t.cardNumber, kBottomTextTop, kCardNumberLeft);
    BlendText(t.setName, kBottomTextTop, t.setNameX);
    // The first line moves up to row 128 when a second line takes row 141.
    BlendText(t.gameLine1, NameSecondLine() ? kNameRowFirst : kNameRowSingle,
              NameColumn(penWidth1_));
    if (NameSecondLine()) {
        BlendText(t.gameLine2, kNameRowSingle, NameColumn(penWidth2_));
    }
}

}  // namespace kw
