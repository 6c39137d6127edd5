#pragma once

#include <functional>

#include <QDialog>

#include "base/Bitmap24.h"
#include "editing/BrightContrastPreview.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace kw {

// "Яркость/Контраст": two sliders with a live preview in the main window's picture area, drawn
// into the picture that area shows. The working picture and its history are not touched; the
// caller pushes the final picture.
class BrightContrastDialog : public QDialog {
    Q_OBJECT
public:
    // What the picture area shows; the view also asks the main window to recompose the card
    // from it, later.
    using View = std::function<void(const Bitmap24& picture)>;

    // Where the dialog was left: the two slider values (-100..100) and the preview box.
    struct Choice {
        int Brightness = 0;
        int Contrast = 0;
        bool Preview = false;
    };

    // Adjusts the picture into view, the picture area's own bitmap; both must outlive the
    // dialog. With the preview box checked from the start, the view shows the adjustment at
    // once; Cancel leaves it showing the picture unadjusted.
    BrightContrastDialog(QWidget* owner, const Bitmap24& picture, Bitmap24& view, bool preview,
                         View show);

    Choice Chosen() const;
    // The picture the view shows after closing with OK.
    const Bitmap24& Adjusted() const { return preview_.View(); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Refreshes the labels and, when forced or while the preview box is checked, shows the
    // adjusted picture in the view.
    void UpdatePreview(bool force);
    void PreviewClick(bool checked);
    void ShowUnadjusted();

    View show_;
    BrightContrastPreview preview_;
    bool adjusted_ = false;  // the view shows an adjustment
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QSlider* brightness_ = nullptr;
    QSlider* contrast_ = nullptr;
    QCheckBox* previewBox_ = nullptr;
};

}  // namespace kw
