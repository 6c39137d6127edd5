#pragma once

#include <string>

#include <QDialog>

#include "app/gallery/GalleryPrompts.h"

class QPlainTextEdit;

namespace kw {

// The gallery's description: a text that can be loaded from and saved to a text file in the
// gallery's code page. Nothing reaches the gallery until the dialog is accepted.
class GalleryDescriptionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 16535;

    // description is the gallery's text (Windows-1251, CR LF).
    GalleryDescriptionDialog(QWidget* parent, const std::string& setName,
                             const std::string& description, GalleryPrompts prompts);

    // The text as the gallery stores it.
    std::string Description() const;

    void accept() override;

private:
    void LoadFile();
    void SaveFile();
    void Complain(const QString& text);

    GalleryPrompts prompts_;
    QString folder_;
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace kw
