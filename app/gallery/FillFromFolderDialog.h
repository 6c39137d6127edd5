#pragma once

#include <QDialog>

#include "app/gallery/GalleryPrompts.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kw {

// Asks which folder of pictures to add to the gallery, and whether the cards take their game
// names from the files' names.
class FillFromFolderDialog : public QDialog {
    Q_OBJECT
public:
    FillFromFolderDialog(QWidget* parent, const QString& folder, bool namesFromFiles,
                         GalleryPrompts prompts);

    QString Folder() const;
    bool NamesFromFiles() const;

private:
    void Browse();
    void UpdateOk();

    GalleryPrompts prompts_;
    QLineEdit* folder_ = nullptr;
    QCheckBox* names_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace kw
