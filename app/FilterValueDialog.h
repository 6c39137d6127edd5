#pragma once

#include <QDialog>

class QLabel;
class QSlider;

namespace kw {

// The one value a filter asks for: a radius of 0.0..5.0 in tenths, or a box size of 1..50.
class FilterValueDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { Radius = 0, Box = 1 };

    FilterValueDialog(QWidget* owner, Mode mode, const QString& filterCaption);

    QSlider* SliderValue = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateLabel();

    Mode mode_;
    QLabel* label1_ = nullptr;
};

}  // namespace kw
