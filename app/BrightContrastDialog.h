#pragma once

#include <functional>

#include <QDialog>

#include "base/Bitmap24.h"
#include "editing/BrightContrastPreview.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace kw {

// "Яркость/Контраст": two sliders with a live preview in the main window's picture area. The
// working picture and its history are not touched; the caller pushes the final picture.
class BrightContrastDialog : public QDialog {
    Q_OBJECT
public:
    // What the picture area shows; the view also asks the main window to recompose the card
    // from it, later.
    using View = std::function<void(const Bitmap24& picture)>;

    BrightContrastDialog(QWidget* owner, View view);

    void SetPicture(const Bitmap24& picture);
    // Refreshes the labels and, when forced or while the preview box is checked, shows the
    // adjusted picture in the view.
    void UpdatePreview(bool force);
    // The picture the view shows after closing with OK.
    const Bitmap24& Adjusted() const { return *shown_; }

    QSlider* SliderBrightness = nullptr;
    QSlider* SliderContrast = nullptr;
    QCheckBox* CheckBoxPreview = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CheckBoxPreviewClick(bool checked);

    View view_;
    BrightContrastPreview preview_;
    const Bitmap24* shown_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
};

}  // namespace kw
