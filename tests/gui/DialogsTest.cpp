#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "app/BrightContrastDialog.h"
#include "app/CardWidget.h"
#include "app/FilterValueDialog.h"
#include "app/MainWindow.h"
#include "app/ResizeDialog.h"
#include "app/SaveJpegDialog.h"
#include "app/SizeField.h"
#include "base/FileIo.h"
#include "codecs/JpegDecoder.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

class Dialogs : public test::GuiTest {
protected:
    void SetUp() override {
        form.show();
        form.OpenPicture(test::WritePicture(dir, "photo.bmp", 400, 300));
        QApplication::processEvents();
    }
    QSize PictureSize() {
        return {form.History().Current().Width(), form.History().Current().Height()};
    }
    static void Type(QDoubleSpinBox* spin, const QString& text) {
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }

    MainWindow form;
};

TEST_F(Dialogs, ResizeKeepsTheLinkedPercentageAndShowsUnitChangesOnly) {
    test::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<ResizeDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        SizeField& width = *dialog->FrameOneSizeWidth;
        SizeField& height = *dialog->FrameOneSizeHeight;
        EXPECT_EQ(width.SpinEdit->value(), 400);
        EXPECT_EQ(dialog->ComboBoxMethod->currentText(), QStringLiteral("Lanczos3"));
        Type(width.SpinEdit, QStringLiteral("200"));
        EXPECT_EQ(height.SpinEdit->value(), 150);
        width.ComboBoxType->setCurrentIndex(1);  // "%"
        EXPECT_EQ(width.SpinEdit->text(), QLocale().toString(50.0, 'f', 2));
        EXPECT_EQ(height.SpinEdit->value(), 150);
        Type(width.SpinEdit, QStringLiteral("25"));
        EXPECT_EQ(height.SpinEdit->value(), 75);
        dialog->ComboBoxMethod->setCurrentIndex(8);  // "Bilinear"
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    form.Action("ActionPictureResize")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(PictureSize(), QSize(100, 75));
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("[400x300] -> (100x75)")));
    EXPECT_EQ(form.ResizeMethod(), 8);

    // Unlinked, the height in percent, then linked: the width takes the height's percentage.
    test::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<ResizeDialog*>(modal);
        EXPECT_EQ(dialog->ComboBoxMethod->currentIndex(), 8);  // remembered
        SizeField& width = *dialog->FrameOneSizeWidth;
        SizeField& height = *dialog->FrameOneSizeHeight;
        dialog->SpeedButtonLink->click();
        EXPECT_FALSE(width.Linked());
        Type(width.SpinEdit, QStringLiteral("30"));
        EXPECT_EQ(height.SpinEdit->value(), 75);
        height.ComboBoxType->setCurrentIndex(1);
        Type(height.SpinEdit, QStringLiteral("200"));
        dialog->SpeedButtonLink->click();
        EXPECT_EQ(width.SpinEdit->value(), 200);
        EXPECT_EQ(height.GetPoints(), 150);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    form.Action("ActionPictureResize")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(PictureSize(), QSize(100, 75));  // cancelled
    EXPECT_TRUE(form.ResizeLinked());
}

TEST(FrameOneSize, PercentRoundsHalvesToEvenPixels) {
    SizeField frame(nullptr);
    frame.SetBase(400);
    frame.ComboBoxType->setCurrentIndex(1);
    frame.SpinEdit->setValue(33.33);
    EXPECT_EQ(frame.GetPoints(), 133);
    frame.SetBase(3);
    frame.SpinEdit->setValue(50);  // 1.5 pixels
    EXPECT_EQ(frame.GetPoints(), 2);
    frame.SpinEdit->setValue(16.67);  // 0.5001
    EXPECT_EQ(frame.GetPoints(), 1);
}

// The view's picture is the working picture unless a preview is shown; the history changes
// only on OK.
TEST_F(Dialogs, BrightnessContrastPreviewTouchesTheHistoryOnlyOnOk) {
    const uint8_t blue = form.ViewPicture().Row(0)[3 * 10];  // 10
    struct Case {
        bool preview;
        bool ok;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, true}}) {
        const int entries = form.History().HistoryIndex();
        bool sawPreview = false;
        test::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<BrightContrastDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->CheckBoxPreview->setChecked(c.preview);
            dialog->SliderBrightness->setValue(50);  // +64
            QApplication::processEvents();
            sawPreview = form.ViewPicture().Row(0)[3 * 10] != blue;
            QTest::keyClick(dialog, c.ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        form.Action("ActionPictureBrCn")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(sawPreview, c.preview);
        EXPECT_EQ(form.BrCrPreview(), c.preview);
        EXPECT_EQ(form.History().HistoryIndex(), entries + (c.ok ? 1 : 0));
        EXPECT_EQ(form.ViewPicture().Row(0)[3 * 10], blue + (c.ok ? 64 : 0));
        EXPECT_EQ(form.Card().Composer().BitmapSource().Row(0)[3 * 10],
                  form.ViewPicture().Row(0)[3 * 10]);
        if (c.ok) {
            form.Action("ActionUndo")->trigger();
            QApplication::processEvents();
        }
    }
}

TEST_F(Dialogs, FiltersRunAtOnceOrAfterTheirValue) {
    form.Action("ActionFilterHighPass")->trigger();  // flat rows and columns give black
    QApplication::processEvents();
    EXPECT_EQ(form.History().HistoryCount(), 2);
    EXPECT_EQ(form.ViewPicture().Row(5)[3 * 5 + 2], 0);

    test::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<FilterValueDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Фильтр: Mosaic"));
        EXPECT_EQ(dialog->SliderValue->value(), 5);
        dialog->SliderValue->setValue(10);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    form.Action("ActionUndo")->trigger();
    form.Action("ActionFilterMosaic")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.History().HistoryCount(), 2);
    const Bitmap24& tiles = form.ViewPicture();
    EXPECT_EQ(tiles.Row(20)[3 * 6], tiles.Row(20)[3 * 13]);  // one tile, columns 5..14
    EXPECT_NE(tiles.Row(20)[3 * 13], tiles.Row(20)[3 * 16]);

    test::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<FilterValueDialog*>(modal);
        EXPECT_EQ(dialog->SliderValue->value(), 10);  // radius 1.0 every time
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    form.Action("ActionFilterGaussianBlur")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.History().HistoryCount(), 2);
}

TEST_F(Dialogs, SaveCardWritesAJpegOfTheCard) {
    const std::filesystem::path target = dir / "card.jpg";
    test::OnNextModal([&](QWidget* modal) {
        auto* jpeg = qobject_cast<SaveJpegDialog*>(modal);
        ASSERT_NE(jpeg, nullptr);
        jpeg->SetComment(QStringLiteral("Карта"));
        test::OnNextModal([&](QWidget* next) {
            auto* files = qobject_cast<QFileDialog*>(next);
            ASSERT_NE(files, nullptr);
            EXPECT_TRUE(files->selectedFiles().value(0).endsWith(QStringLiteral("_01_0_NA.jpg")) ||
                        files->selectedFiles().value(0).endsWith(QStringLiteral("_01_0_NA")));
            files->selectFile(QString::fromStdString(target.string()));
            static_cast<QDialog*>(files)->accept();
        });
        jpeg->accept();
    });
    form.Action("ActionSaveCard")->trigger();
    QApplication::processEvents();
    const Bitmap24 decoded = DecodeJpeg(ReadFileBytes(target, 1 << 20));
    EXPECT_EQ(decoded.Width(), 126);
    EXPECT_EQ(decoded.Height(), 168);
    EXPECT_NE(form.SaveDialog().LastCrc(), 0u);
}

}  // namespace
}  // namespace kw
