#pragma once

#include <array>
#include <functional>
#include <string>

#include "base/Bitmap24.h"
#include "card/BitmapFont.h"
#include "card/CardAttributes.h"

namespace kw {

struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// The picture the crop is taken from and where it lies in the container's client area.
// Owned by the window; the compiler only reads it.
struct PictureSource {
    const Bitmap24* Picture = nullptr;
    int Left = 0;
    int Top = 0;
};

// Composes a card from the 126 x 168 crop under its position and the card attributes, laying
// the template's layers over it. The on-screen control wraps this class and supplies the
// callbacks; positions are in container client coordinates.
class CardComposer {
public:
    static constexpr int kCardWidth = 126;
    static constexpr int kCardHeight = 168;

    // What the owner window does for the compiler. OnComposed must post, not run at once:
    // the owner handles it after the current command.
    struct Callbacks {
        std::function<void()> OnComposed;
        std::function<void()> OnPaint;          // repaint the control
        std::function<void(int, int)> OnMoved;  // the control moved to (left, top)
    };

    CardComposer();  // loads every template asset; throws kw::Error when one is missing
    void SetCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }

    // Attribute setters: nothing when the value is unchanged, else re-render and recompose.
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
    void SetImageSource(const PictureSource* value);
    void SetGameNumber(const std::string& value) { gameNumber_ = value; }
    void SetTemplateIndex(int index);
    // Sets every attribute of the card, recomposing once at the end when not suspended.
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
    const PictureSource* Source() const { return imageSource_; }
    const std::string& GameNumber() const { return gameNumber_; }
    int TemplateIndex() const { return templateIndex_; }
    CardAttributes Attributes() const;
    std::string FileName() const;

    const Bitmap24& BitmapCompiled() const;
    const Bitmap24& ComposedCard() const { return compiled_; }
    const Bitmap24& BitmapSource() const { return source_; }

    void BeginUpdate() { suspended_ = true; }
    void EndUpdate() { suspended_ = false; }
    bool Suspended() const { return suspended_; }

    void CaptureAt(int x, int y);
    void ComposeFrom(const Bitmap24& bitmap);
    void Recompose();
    void MoveCardTo(int x, int y);
    void MoveCardBy(int dx, int dy);
    void SetScrollOffsetX(int value);
    void SetScrollOffsetY(int value);
    void SetPictureBounds(const Rect& rect);
    int ClampX(int v) const;
    int ClampY(int v) const;

    int Left() const { return left_; }
    int Top() const { return top_; }
    const Rect& PictureBounds() const { return bounds_; }

    // The mouse, as plain calls from the control (points in control coordinates).
    void MouseDown(bool leftButton, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp();
    bool Dragging() const { return dragging_; }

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
    void RenderCardNumber();
    void RenderSetName();
    void RenderGameNames(int lines);
    void PrepareFrame();
    void Compose();
    void BlendText(const TextBitmaps& text, int top, int left);
    int NameColumn(int penWidth) const;
    void Notify(const std::function<void()>& callback) const {
        if (callback) {
            callback();
        }
    }

    Callbacks callbacks_;
    std::array<Template, 2> templates_;
    Bitmap24 captionLightImage_, captionDarkImage_;
    Bitmap24 compiled_, source_, outlined_;

    std::string gameName_, gameName2_, setName_, gameNumber_;
    int cardNumber_ = 0;
    bool captionLight_ = false, setLight_ = false, cardNumberLight_ = false;
    bool frameLight_ = false, showCompiled_ = false, centerGameName_ = false;
    CardKind cardType_ = CardKind::Common;
    const PictureSource* imageSource_ = nullptr;
    int templateIndex_ = 0;

    int penWidth1_ = 0, penWidth2_ = 0;
    int left_ = 0, top_ = 0;
    Rect bounds_{0, 0, 800, 600};
    int scrollX_ = 0, scrollY_ = 0;
    bool dragging_ = false;
    int pressX_ = 0, pressY_ = 0;
    bool suspended_ = false;
};

}  // namespace kw
