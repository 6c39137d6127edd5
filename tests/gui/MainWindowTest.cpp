#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "app/Unit1.h"
#include "card/BmpCodec.h"
#include "card/PXCardCompilerControl.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

TEST(MainWindow, OpensAPictureAndDragsTheCard) {
    test::TempDir dir;
    Bitmap24 photo(400, 300);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            photo.Row(y)[3 * x + 2] = static_cast<uint8_t>(x / 2);
        }
    }
    WriteBmpFile(dir / "photo.bmp", photo);

    TFormMain form;
    form.show();
    form.OpenPicture(QString::fromStdString((dir / "photo.bmp").string()));
    QApplication::processEvents();
    EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("[photo.bmp] - [400x300]")));
    TPXCardCompilerControl& card = form.Card();
    ASSERT_TRUE(card.isVisible());
    EXPECT_EQ(card.pos(), QPoint(0, 0));

    QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&card, QPoint(60, 30));
    QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(60, 30));
    QApplication::processEvents();
    EXPECT_EQ(card.Compiler().Left(), 50);
    EXPECT_EQ(card.pos(), QPoint(50, 20));
    // The crop follows the card: the red channel of the bare crop is x / 2 of the picture.
    EXPECT_EQ(card.Compiler().BitmapSource().Row(60)[2], 25);

    const auto* preview = form.findChild<QLabel*>(QStringLiteral("ImagePreview"));
    ASSERT_NE(preview, nullptr);
    const QImage shown = preview->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(126, 168));
}

TEST(MainWindow, APictureSmallerThanTheCardHidesIt) {
    test::TempDir dir;
    WriteBmpFile(dir / "small.bmp", Bitmap24(100, 100));
    TFormMain form;
    form.OpenPicture(QString::fromStdString((dir / "small.bmp").string()));
    EXPECT_FALSE(form.Card().isVisibleTo(&form));
}

}  // namespace
}  // namespace kw

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
