#pragma once

#include <QDialog>

class QComboBox;
class QToolButton;

namespace kw {

class SizeField;

// "Размер рисунка": the new width and height, each in pixels or percent, optionally kept in
// proportion, and the resize method.
class ResizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ResizeDialog(QWidget* owner);

    SizeField* FrameOneSizeWidth = nullptr;
    SizeField* FrameOneSizeHeight = nullptr;
    QToolButton* SpeedButtonLink = nullptr;
    QComboBox* ComboBoxMethod = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SpeedButtonLinkClick();
};

}  // namespace kw
