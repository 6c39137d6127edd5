#pragma once

#include <QDialog>

class QComboBox;
class QToolButton;

namespace kw {

class TFrameOneSize;

// "Размер рисунка": the new width and height, each in pixels or percent, optionally kept in
// proportion, and the resize method.
class TFormNewSize : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewSize(QWidget* owner);

    TFrameOneSize* FrameOneSizeWidth = nullptr;
    TFrameOneSize* FrameOneSizeHeight = nullptr;
    QToolButton* SpeedButtonLink = nullptr;
    QComboBox* ComboBoxMethod = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SpeedButtonLinkClick();
};

}  // namespace kw
