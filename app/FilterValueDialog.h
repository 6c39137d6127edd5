#pragma once

#include <QDialog>

#include "editing/FilterCommands.h"

class QLabel;
class QSlider;

namespace kw {

// The one value a filter asks for: a radius of 0.0..5.0 in tenths, or a sampling box of 1..50.
class FilterValueDialog : public QDialog {
    Q_OBJECT
public:
    // Asks for a radius when the filter's parameter is Radius, else for a sampling box.
    FilterValueDialog(QWidget* owner, FilterParameter parameter, const QString& filterCaption);

    float Radius() const;
    int SamplingBox() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool AsksRadius() const { return parameter_ == FilterParameter::Radius; }
    void UpdateLabel();

    FilterParameter parameter_;
    QLabel* label1_ = nullptr;
    QSlider* slider_ = nullptr;
};

}  // namespace kw
