#pragma once

#include <filesystem>
#include <functional>

#include <QDialog>

#include "app/gallery/GalleryPrompts.h"
#include "gallery/GalleryRecords.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace kw {

// The gallery's parameters: set name, template, the export's comment, quality, size limit,
// treatment of existing files, checksum lists and numbering seed; and the user's defaults for
// new galleries.
class GalleryParamsDialog : public QDialog {
    Q_OBJECT
public:
    using AskFunction = std::function<QMessageBox::StandardButton(QWidget*, const Question&)>;

    // ask puts the defaults question; the answer is kept in the settings file at settingsPath.
    GalleryParamsDialog(QWidget* parent, const GalleryParams& params, AskFunction ask,
                        std::filesystem::path settingsPath);

    // The parameters as the controls set them; bytes the dialog does not show stay as given.
    GalleryParams Values() const;

private:
    void FillFrom(const GalleryParams& params);
    void QualityChanged(int position);
    void MaxSizeClicked();
    void SeedLockClicked();
    void SaveDefaults();

    GalleryParams params_;
    AskFunction ask_;
    std::filesystem::path settingsPath_;
    QLineEdit* setName_ = nullptr;
    QRadioButton* original_ = nullptr;
    QRadioButton* vantrel_ = nullptr;
    QLineEdit* comment_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QSlider* quality_ = nullptr;
    QCheckBox* maxSize_ = nullptr;
    QSpinBox* maxSizeKb_ = nullptr;
    QRadioButton* replace_ = nullptr;
    QRadioButton* skip_ = nullptr;
    QRadioButton* askExisting_ = nullptr;
    QCheckBox* sfv_ = nullptr;
    QCheckBox* txt_ = nullptr;
    QSpinBox* seed_ = nullptr;
    QToolButton* seedRandom_ = nullptr;
    QToolButton* seedClear_ = nullptr;
    QCheckBox* seedLock_ = nullptr;
};

}  // namespace kw
