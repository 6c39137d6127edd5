#pragma once

#include "app/widgets/ToolWindow.h"
#include "card/CardAttributes.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace kw {

class CardWidget;

// The card attributes window: every control passes its value straight to the card.
class CardPropertiesWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit CardPropertiesWindow(QWidget* owner);

    void SetCard(CardWidget* card);
    // Compact (only the "show composed" box) or full layout.
    void SetCompact(bool compact);
    bool Compact() const { return compact_; }
    // Passes every control's value to the composer, once it is connected.
    void PushAllToCard();

    // The card's values as the controls show them. What the window has no control for (the
    // template) is the composer's, once it is connected.
    CardAttributes Attributes() const;
    // Shows the values; each control that changes passes its value to the composer as an edit
    // would. The template is left alone.
    void ShowAttributes(const CardAttributes& attributes);
    // An ID picked from the games list goes into the game number as if typed.
    void SetGameNumber(const QString& id);
    // The "show composed" box.
    void SetShowCompiled(bool show);

signals:
    // The search button of the game number, or Ctrl+F in it: the window that picks an ID.
    void SearchIdRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ConnectHandlers();
    void ShowSizeButton();
    void FitToContents();
    void RefreshFitNotices();
    template <typename F>
    void WithCard(F&& f);

    CardWidget* card_ = nullptr;
    bool compact_ = false;
    QToolButton* sizeButton_ = nullptr;
    QList<QGroupBox*> groups_;
    QCheckBox* showCompiled_ = nullptr;
    QLineEdit* gameName_ = nullptr;
    QLineEdit* gameName2_ = nullptr;
    QCheckBox* centerGameName_ = nullptr;
    QLineEdit* gameNumber_ = nullptr;
    QLineEdit* setName_ = nullptr;
    QSpinBox* cardNumber_ = nullptr;
    QCheckBox* captionLight_ = nullptr;
    QCheckBox* frameLight_ = nullptr;
    QCheckBox* setLight_ = nullptr;
    QCheckBox* cardNumberLight_ = nullptr;
    QRadioButton* common_ = nullptr;
    QRadioButton* rare_ = nullptr;
    QRadioButton* unique_ = nullptr;
    // Warnings inside the name fields, shown while the name does not fit on the card.
    QAction* gameNameNotice_ = nullptr;
    QAction* gameName2Notice_ = nullptr;
    QAction* setNameNotice_ = nullptr;
};

}  // namespace kw
