/*
 * Checks SaveJpegDialog, which encodes a card as JPEG to show the file size and a preview, and
 * then writes the file with an optional comment. StripedCard gives a 126 by 168 image with striped
 * red and a green ramp down the rows, so the encoder has detail to work on. The tests follow the
 * encode count as the dialog is shown and the quality slider moves. They also check the limits of
 * the comment field, the bytes written, and that the size label matches the file that is then
 * saved.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QTest>

#include "app/widgets/SaveJpegDialog.h"
#include "base/FileIo.h"
#include "codecs/JpegDecoder.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

Bitmap24 StripedCard() {
    Bitmap24 card(126, 168);
    for (int y = 0; y < 168; ++y) {
        for (int x = 0; x < 126; ++x) {
            // Red switches between 0 and 200 every 3 columns (x 0 to 2 give 0, x 3 to 5 give 200);
            // green equals the row, 0 to 167, which fits in a byte.
            card.Row(y)[3 * x] = static_cast<uint8_t>((x / 3 % 2) * 200);
            card.Row(y)[3 * x + 1] = static_cast<uint8_t>(y);
        }
    }
    return card;
}

TEST(SaveJpgDialog, ShowsQualitySizeAndEncodesOncePerQuality) {
    QLocale::setDefault(QLocale(QLocale::Russian));
    SaveJpegDialog dialog;
    dialog.SetCard(StripedCard());
    dialog.SetQuality(85);
    EXPECT_EQ(dialog.EncodeCount(), 0);  // nothing happens while hidden
    dialog.show();
    EXPECT_EQ(dialog.EncodeCount(), 1);
    auto* slider = dialog.findChild<QSlider*>(QStringLiteral("TrackBarCompression"));
    ASSERT_NE(slider, nullptr);
    // Moving to 100 and back to 85 gives one encode per new value, so with the encode on show the
    // count is 3.
    slider->setValue(100);
    slider->setValue(85);
    EXPECT_EQ(dialog.EncodeCount(), 3);

    const QString size = dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text();
    EXPECT_TRUE(size.startsWith(QStringLiteral("Размер файла: "))) << size.toStdString();
    // The default locale was set to Russian at the start, so the separator is a comma; it is reset
    // to C at the end so later code sees a point.
    EXPECT_TRUE(size.contains(QLatin1Char(','))) << size.toStdString();  // the locale's separator
    const auto* target = dialog.findChild<QLabel*>(QStringLiteral("ImageTarget"));
    EXPECT_EQ(target->pixmap().size(), QSize(126, 168));
    QLocale::setDefault(QLocale::c());
}

TEST(SaveJpgDialog, CommentFieldTakesOnlyWhatTheFileCanHold) {
    SaveJpegDialog dialog;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("EditComment"));
    ASSERT_NE(edit, nullptr);
    dialog.show();
    edit->setFocus();
    edit->insert(QStringLiteral("Ёж "));
    // The second insert is refused as a whole, leaving the text as it was before it.
    edit->insert(QStringLiteral("漢"));  // as typing or pasting it would
    EXPECT_EQ(edit->text(), QStringLiteral("Ёж "));
    QTest::keyClicks(edit, QString(300, QLatin1Char('a')));
    // Of the 300 typed characters, the field keeps 255.
    EXPECT_EQ(edit->text().size(), 255);
}

TEST(SaveJpgDialog, SavesTheCardWithTheCommentAndKeepsTheCrc) {
    test::TempDir dir;
    SaveJpegDialog dialog;
    dialog.SetCard(StripedCard());
    dialog.SetQuality(90);
    dialog.SetComment(QStringLiteral("Ёж"));
    // SaveJpegFile returns a CRC, and LastCrc must give the same value afterwards.
    const uint32_t crc = dialog.SaveJpegFile(dir / "card.jpg");
    EXPECT_EQ(dialog.LastCrc(), crc);
    const std::vector<uint8_t> bytes = ReadFileBytes(dir / "card.jpg", 1 << 20);
    const Bitmap24 decoded = DecodeJpeg(bytes);
    EXPECT_EQ(decoded.Width(), 126);
    // The comment is stored as its Windows-1251 bytes in a COM segment.
    const std::string file(bytes.begin(), bytes.end());
    // The length 6 is passed because the pattern holds a zero byte, where a plain C-string search
    // would stop.
    EXPECT_NE(file.find("\xFF\xFE\x00\x04\xA8\xE6", 0, 6), std::string::npos);
}

// The size shown is the size of the file the dialog then writes, comment included, and it
// follows the comment as it is typed.
TEST(SaveJpgDialog, SizeShownIsTheSizeOfTheFileWritten) {
    test::TempDir dir;
    SaveJpegDialog dialog;
    dialog.SetCard(StripedCard());
    dialog.SetQuality(85);
    dialog.show();
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
    const auto shownFor = [&](const std::string& name) {
        const std::vector<uint8_t> bytes = ReadFileBytes(dir / name, 1 << 20);
        // The expected text is the file's byte count over 1024 with two decimals in the current
        // locale; for example, a 5120-byte file gives 5.00 under a locale that uses a point.
        return QStringLiteral("Размер файла: %1 kb")
            .arg(QLocale().toString(static_cast<double>(bytes.size()) / 1024.0, 'f', 2));
    };
    dialog.SaveJpegFile(dir / "bare.jpg");
    EXPECT_EQ(label->text(), shownFor("bare.jpg"));

    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("EditComment"));
    // Inserted in one step, the comment updates the label before any save. The later file must
    // match that label, so the shown size includes the comment's bytes.
    edit->insert(QString(255, QChar(0x0416)));  // 255 times "Ж", as a paste would
    const QString withComment = label->text();
    EXPECT_NE(withComment, shownFor("bare.jpg"));
    dialog.SaveJpegFile(dir / "commented.jpg");
    EXPECT_EQ(withComment, shownFor("commented.jpg"));
}

}  // namespace
}  // namespace kw
