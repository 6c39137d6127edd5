/*
 * Lets the user choose a JPEG quality and a comment while seeing the result. The constructor lays
 * out the card, an arrow and its preview, the slider and the comment field, then loads both values
 * from the settings file. Once the dialog is visible, a change to either re-encodes the card
 * through writer_; showEvent does the first encoding. SetCard swaps the picture, SaveJpegFile
 * writes it with the same writer and values, and the destructor stores the values back.
 */
#include "app/widgets/SaveJpegDialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QVBoxLayout>

#include "app/widgets/DialogButtonRow.h"
#include "app/widgets/KeepInSettings.h"
#include "app/widgets/PaintedIcons.h"
#include "app/widgets/QtBitmap.h"
#include "app/widgets/TextValidators.h"
#include "base/Cp1251.h"
#include "codecs/JpegDecoder.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsPath.h"

namespace kw {
namespace {

constexpr int kCardW = 126;
constexpr int kCardH = 168;

// The frame holds the label; callers get the label back and reach the frame through parentWidget
// to place it in the layout.
QLabel* FramedPicture(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* picture = new QLabel(frame);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setFixedSize(kCardW, kCardH);
    layout->addWidget(picture);
    return picture;
}

}  // namespace

SaveJpegDialog::SaveJpegDialog(QWidget* parent)
    : QDialog(parent), card_(std::make_unique<Bitmap24>(kCardW, kCardH)) {
    setWindowTitle(QStringLiteral("Параметры JPEG"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    imageSource_ = FramedPicture(this, "ImageSource");
    imageTarget_ = FramedPicture(this, "ImageTarget");
    // From the card to its JPEG preview, greyed as a disabled label's text is.
    auto* arrow = new QLabel(this);
    arrow->setPixmap(
        RightArrowIcon(palette().color(QPalette::Disabled, QPalette::WindowText)).pixmap(24, 24));

    label2_ = new QLabel(this);
    label1_ = new QLabel(this);
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setObjectName(QStringLiteral("Label1"));
    trackBarCompression_ = new QSlider(Qt::Horizontal, this);
    trackBarCompression_->setObjectName(QStringLiteral("TrackBarCompression"));
    trackBarCompression_->setRange(settings::Jpeg::Compression.range.minimum,
                                   settings::Jpeg::Compression.range.maximum);
    trackBarCompression_->setTickInterval(5);
    trackBarCompression_->setTickPosition(QSlider::TicksBothSides);
    // The quality used when there is no settings file; when there is one, the constructor's end
    // replaces it.
    trackBarCompression_->setValue(70);
    editComment_ = new QLineEdit(this);
    editComment_->setObjectName(QStringLiteral("EditComment"));
    editComment_->setMaxLength(255);
    editComment_->setValidator(new Cp1251Validator(editComment_));

    auto* grid = new QGridLayout(this);
    grid->addWidget(imageSource_->parentWidget(), 0, 0);
    grid->addWidget(arrow, 0, 1, Qt::AlignCenter);
    grid->addWidget(imageTarget_->parentWidget(), 0, 2);
    grid->addWidget(label2_, 1, 0);
    grid->addWidget(label1_, 1, 2);
    grid->addWidget(trackBarCompression_, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Комментарий (сохранится в файле):"), this), 3, 0, 1,
                    3);
    grid->addWidget(editComment_, 4, 0, 1, 3);
    grid->addWidget(NewDialogButtonRow(this), 5, 0, 1, 3);
    // The dialog takes the layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    const auto refresh = [this] {
        // Values set while the dialog is hidden, including those read from the settings below,
        // cause no encoding; showEvent encodes once when the dialog appears.
        if (isVisible()) {
            TrackBarCompressionChange();
        }
    };
    connect(trackBarCompression_, &QSlider::valueChanged, this, refresh);
    // The comment goes into the file, so the size shown follows it as it is typed.
    connect(editComment_, &QLineEdit::textChanged, this, refresh);

    const IniFile file(SettingsPath());
    if (file.Exists()) {
        const IniDocument ini = file.Load();
        trackBarCompression_->setValue(settings::Read(ini, settings::Jpeg::Compression));
        editComment_->setText(QString::fromStdString(settings::Read(ini, settings::Jpeg::Comment)));
    }
}

SaveJpegDialog::~SaveJpegDialog() {
    KeepInSettings([this](IniDocument& ini) {
        settings::Write(ini, settings::Jpeg::Compression, Quality());
        // The comment is stored as the field's UTF-8 text, not as the Windows-1251 bytes written
        // into the JPEG.
        settings::Write(ini, settings::Jpeg::Comment, editComment_->text().toStdString());
    });
}

void SaveJpegDialog::SetCard(const Bitmap24& card) {
    // A new picture object: the writer's cached bytes belong to the old one.
    writer_.SetGraphic(nullptr);
    card_ = std::make_unique<Bitmap24>(card);
    imageSource_->setPixmap(QPixmap::fromImage(ToQImage(*card_)));
}

int SaveJpegDialog::Quality() const {
    return trackBarCompression_->value();
}
void SaveJpegDialog::SetQuality(int quality) {
    trackBarCompression_->setValue(quality);
}
QString SaveJpegDialog::Comment() const {
    return editComment_->text();
}
void SaveJpegDialog::SetComment(const QString& comment) {
    editComment_->setText(comment);
}

void SaveJpegDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    TrackBarCompressionChange();
}

void SaveJpegDialog::TrackBarCompressionChange() {
    const int quality = trackBarCompression_->value();
    label2_->setText(QStringLiteral("Качество (%1):").arg(quality));
    // Set on every call, because SetCard may have cleared it.
    writer_.SetGraphic(card_.get());
    writer_.SetQuality(quality);
    writer_.SetComment(CommentBytes());
    try {
        const std::vector<uint8_t>& bytes = writer_.GetJpegStream();
        // Decoding the encoded bytes shows the loss that the chosen quality causes.
        const Bitmap24 decoded = DecodeJpeg(bytes);
        // The size has two decimals in the default locale's notation: 12800 bytes gives 12.50,
        // written with that locale's decimal sign.
        label1_->setText(
            QStringLiteral("Размер файла: %1 kb")
                .arg(QLocale().toString(static_cast<double>(bytes.size()) / 1024.0, 'f', 2)));
        imageTarget_->setPixmap(QPixmap::fromImage(ToQImage(decoded)));
    } catch (const std::exception& e) {
        // The preview is only informative; saving reports the same error where it matters.
        label1_->setText(QString::fromUtf8(e.what()));
        imageTarget_->clear();
    }
}

std::string SaveJpegDialog::CommentBytes() const {
    return cp1251::FromUtf8(editComment_->text().toStdString());
}

uint32_t SaveJpegDialog::SaveJpegFile(const std::filesystem::path& fileName, int limitKb) {
    // The name is qualified because this member's own name hides the free function. lastCrc_
    // changes only when the write returns without throwing.
    lastCrc_ = kw::SaveJpegFile(writer_, *card_, CommentBytes(), Quality(), fileName, limitKb);
    return lastCrc_;
}

}  // namespace kw
