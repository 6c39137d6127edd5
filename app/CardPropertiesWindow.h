#pragma once

#include "app/ToolWindow.h"
#include "card/CardAttributes.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace kw {

class CardComposer;

// The card attributes window: every control passes its value straight to the card compiler.
class CardPropertiesWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit CardPropertiesWindow(QWidget* owner);

    void SetCompiler(CardComposer* compiler) { compiler_ = compiler; }
    // Compact (only the "show composed" box) or full layout.
    void SetShrinked(bool shrinked);
    bool Shrinked() const { return shrinked_; }
    // Passes every control's value to the compiler, once it is connected.
    void PushAllToCompiler();

    // The card's values as the controls show them. What the window has no control for (the
    // template) is the compiler's, once it is connected.
    CardAttributes Attributes() const;
    // Shows the values; each control that changes passes its value to the compiler as an edit
    // would. The template is left alone.
    void ShowAttributes(const CardAttributes& attributes);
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
    template <typename F>
    void WithCompiler(F&& f);

    CardComposer* compiler_ = nullptr;
    bool shrinked_ = false;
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
};

}  // namespace kw
