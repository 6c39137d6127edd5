#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/Bitmap24.h"
#include "card/BitmapFont.h"
#include "card/CardAttributes.h"

namespace kw {

// Composes a card from a 126 x 168 crop and the card attributes, laying the template's layers
// over the crop. The texts of the attributes are rendered when they change and kept for every
// card composed after, so a run of cards with the same attributes only lays the layers.
class CardComposer {
public:
    static constexpr int kCardWidth = 126;
    static constexpr int kCardHeight = 168;

    CardComposer();  // loads every template asset; throws kw::Error when one is missing

    // Attribute setters: nothing when the value is unchanged, else the texts it shows are
    // rendered again and the card is outdated until the next Compose.
    void SetGameName(const std::string& value);
    void SetGameName2(const std::string& value);
    void SetSetName(const std::string& value);
    void SetCardNumber(int value);  // limited to 0..99
    void SetCaptionLight(bool value);
    void SetSetLight(bool value);
    void SetCardNumberLight(bool value);
    void SetFrameLight(bool value);
    void SetCardType(CardKind value);
    void SetShowCompiled(bool value);
    void SetCenterGameName(bool value);
    void SetGameNumber(const std::string& value) { gameNumber_ = value; }  // only in FileName()
    void SetTemplateIndex(int index);                                      // 0 or 1
    // Sets every attribute of the card; the card is outdated afterwards, changed or not.
    void SetAttributes(const CardAttributes& attributes);

    const std::string& GameName() const { return gameName_; }
    const std::string& GameName2() const { return gameName2_; }
    const std::string& SetName() const { return setName_; }
    int CardNumber() const { return cardNumber_; }
    bool NameSecondLine() const { return !gameName2_.empty(); }
    bool CaptionLight() const { return captionLight_; }
    bool SetLight() const { return setLight_; }
    bool CardNumberLight() const { return cardNumberLight_; }
    bool FrameLight() const { return frameLight_; }
    CardKind CardType() const { return cardType_; }
    bool ShowCompiled() const { return showCompiled_; }
    bool CenterGameName() const { return centerGameName_; }
    const std::string& GameNumber() const { return gameNumber_; }
    int TemplateIndex() const { return templateIndex_; }
    CardAttributes Attributes() const;
    std::string FileName() const;

    // Whether a text would show whole on the card with the current template and centring: a
    // game-name line uncut and between the frame's sides, the set name clear of the card
    // number. Texts are Windows-1251, as the setters take them.
    bool GameNameFits(std::string_view line) const;
    bool SetNameFits(std::string_view name) const;

    // True until the first Compose and after an attribute changed: the composed card, or the
    // view of it, does not show the attributes yet.
    bool Outdated() const { return outdated_; }

    // Composes the card over the crop's top-left 126 x 168 pixels; where the crop is smaller
    // the card is black.
    void Compose(const Bitmap24& crop);
    const Bitmap24& ComposedCard() const { return compiled_; }
    const Bitmap24& BitmapSource() const { return source_; }  // the crop as composed
    // What the screen shows: the card when "show composed" is on, else the crop outlined.
    const Bitmap24& BitmapCompiled() const;

private:
    struct TextBitmaps {
        Bitmap24 image;
        Bitmap24 mask;
    };
    struct Template {
        Bitmap24 rareBadge, rareMask, uniqueBadge, uniqueMask;
        Bitmap24 frameRare, frameUnique;  // frameUnique is empty where a solid ring is drawn
        Bitmap24 nameBar1, nameBar2, captionMask;
        int rareX = 0, uniqueX = 0, setNameX = 0, nameBarAlpha = 0;
        double ringOpacity = 0.0;
        BitmapFont attrFont, gameFont;
        Bitmap24 frameWork;
        TextBitmaps cardNumber, setName, gameLine1, gameLine2;
    };

    void LoadTemplate(int index);
    Template& Current() { return templates_[static_cast<size_t>(templateIndex_)]; }
    const Template& Current() const { return templates_[static_cast<size_t>(templateIndex_)]; }
    void RenderCardNumber();
    void RenderSetName();
    void RenderGameNames(int lines);
    void PrepareFrame();
    void LayTemplate();
    void Outline();
    void BlendText(const TextBitmaps& text, int top, int left);
    int NameColumn(int penWidth) const;

    std::array<Template, 2> templates_;
    Bitmap24 captionLightImage_, captionDarkImage_;
    Bitmap24 compiled_, source_, outlined_;

    std::string gameName_, gameName2_, setName_, gameNumber_;
    int cardNumber_ = 0;
    bool captionLight_ = false, setLight_ = false, cardNumberLight_ = false;
    bool frameLight_ = false, showCompiled_ = false, centerGameName_ = false;
    CardKind cardType_ = CardKind::Common;
    int templateIndex_ = 0;

    int penWidth1_ = 0, penWidth2_ = 0;
    bool outdated_ = true;
    bool outlineStale_ = false;  // outlined_ lags behind source_
};

}  // namespace kw
