#pragma once

#include "app/ToolWindow.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace kw {

class CardWidget;

// The card attributes window: every control passes its value straight to the card.
class CardPropertiesWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit CardPropertiesWindow(QWidget* owner);

    void SetCard(CardWidget* card) { card_ = card; }
    // Compact (only the "show composed" box) or full layout.
    void SetShrinked(bool shrinked);
    bool Shrinked() const { return shrinked_; }
    // Passes every control's value to the compiler, once it is connected.
    void PushAllToCompiler();

    QCheckBox* CBCompiled = nullptr;
    QLineEdit* EditGameName1 = nullptr;
    QLineEdit* EditGameName2 = nullptr;
    QCheckBox* CBCenterName = nullptr;
    QLineEdit* EditGameNumber = nullptr;
    QLineEdit* EditSetName = nullptr;
    QSpinBox* SpinEditCardNumber = nullptr;
    QCheckBox* CBLightHeader = nullptr;
    QCheckBox* CBLightFrame = nullptr;
    QCheckBox* CBLightSetName = nullptr;
    QCheckBox* CBLightCardNumber = nullptr;
    QRadioButton* RBCommon = nullptr;
    QRadioButton* RBRare = nullptr;
    QRadioButton* RBUnique = nullptr;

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

    CardWidget* card_ = nullptr;
    bool shrinked_ = false;
    QList<QGroupBox*> groups_;
};

}  // namespace kw
