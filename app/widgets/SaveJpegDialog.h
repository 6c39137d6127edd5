#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <QDialog>

#include "base/Bitmap24.h"
#include "codecs/JpegEncoder.h"

class QLabel;
class QLineEdit;
class QSlider;

namespace kw {

// The dialog shown before a card is saved as JPEG: the card, the card as the chosen quality
// will make it, the resulting file size and the comment stored in the file. Every card file is
// written through its SaveJpegFile.
class SaveJpegDialog : public QDialog {
    Q_OBJECT
public:
    // Takes the quality and the comment from the settings file, when there is one.
    explicit SaveJpegDialog(QWidget* parent = nullptr);
    // Keeps them there.
    ~SaveJpegDialog() override;

    // The card to be saved; a copy is kept.
    void SetCard(const Bitmap24& card);
    const Bitmap24& Card() const { return *card_; }

    int Quality() const;
    void SetQuality(int quality);
    QString Comment() const;
    void SetComment(const QString& comment);

    // Writes the card with the slider's quality and the comment field's text; limitKb 0 for no
    // limit. Keeps the CRC-32 of the written file in LastCrc. Throws kw::Error.
    uint32_t SaveJpegFile(const std::filesystem::path& fileName, int limitKb = 0);
    uint32_t LastCrc() const { return lastCrc_; }
    int EncodeCount() const { return writer_.EncodeCount(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TrackBarCompressionChange();
    std::string CommentBytes() const;  // Windows-1251, as the file stores it

    std::unique_ptr<Bitmap24> card_;
    JpegEncoder writer_;
    uint32_t lastCrc_ = 0;
    QLabel* imageSource_ = nullptr;
    QLabel* imageTarget_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QSlider* trackBarCompression_ = nullptr;
    QLineEdit* editComment_ = nullptr;
};

}  // namespace kw
