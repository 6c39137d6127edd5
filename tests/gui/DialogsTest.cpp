/*
 * Tests drive the picture window's dialogs through the real widgets. Each test arms
 * test::OnNextModal with a callback, then triggers a window action and pumps events until the
 * command is over. The callback finds the dialog's controls by object name, works them and closes
 * the dialog with Return or Escape. The test then checks the history, the view picture, the card
 * and the window title. Before each test the Dialogs fixture shows a MainWindow with a 400×300 BMP
 * written by test::WritePicture. SizeControls wraps the number box and unit list of one resize
 * size field.
 */
#include <unistd.h>

#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "app/AboutDialog.h"
#include "app/BrightContrastDialog.h"
#include "app/CardWidget.h"
#include "app/FilterValueDialog.h"
#include "app/MainWindow.h"
#include "app/ResizeDialog.h"
#include "app/widgets/SaveJpegDialog.h"
#include "app/widgets/SizeField.h"
#include "base/FileIo.h"
#include "codecs/JpegDecoder.h"
#include "editing/ToneCommands.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

class Dialogs : public test::GuiTest {
protected:
    // Events are pumped after opening so that whatever the open posted has run before a test reads
    // the window.
    void SetUp() override {
        form.show();
        form.OpenPicture(test::WritePicture(dir, "photo.bmp", 400, 300));
        QApplication::processEvents();
    }
    // The size comes from the history's current picture, not from the view, so only commands that
    // were carried out count.
    QSize PictureSize() {
        return {form.History().Current().Width(), form.History().Current().Height()};
    }

    MainWindow form;
};

// The controls of one size field of the resize dialog, found by name.
struct SizeControls {
    // Both controls are found by object name inside the field; findChild gives null for a name
    // that is not there.
    explicit SizeControls(QWidget* field)
        : value(field->findChild<QDoubleSpinBox*>(QStringLiteral("SpinEdit"))),
          unit(field->findChild<QComboBox*>(QStringLiteral("ComboBoxType"))) {}
    // Finds the SizeField by its object name in the dialog, then its two controls.
    SizeControls(QWidget* dialog, const char* field)
        : SizeControls(dialog->findChild<SizeField*>(QString::fromLatin1(field))) {}

    // selectAll comes first so that the typed keys replace the whole value instead of adding to
    // it. keyClicks sends real key events, so the field's change handlers run as they would for a
    // user.
    void Type(const QString& text) const {
        value->selectAll();
        QTest::keyClicks(value, text);
    }

    QDoubleSpinBox* value;
    QComboBox* unit;
};

TEST_F(Dialogs, ResizeKeepsTheLinkedPercentageAndShowsUnitChangesOnly) {
    // The callback is registered before the action is triggered because the action opens the
    // dialog, and the callback must already be waiting for it.
    test::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<ResizeDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        const SizeControls width(dialog, "FrameOneSizeWidth");
        const SizeControls height(dialog, "FrameOneSizeHeight");
        auto* method = dialog->findChild<QComboBox*>(QStringLiteral("ComboBoxMethod"));
        EXPECT_EQ(width.value->value(), 400);
        EXPECT_EQ(method->currentText(), QStringLiteral("Lanczos3"));
        // 200 of 400 pixels is half, so the linked height follows to half of 300, which is 150.
        width.Type(QStringLiteral("200"));
        EXPECT_EQ(height.value->value(), 150);
        width.unit->setCurrentIndex(1);  // "%"
        // The percentage is compared as text in the current locale with two decimals, so the check
        // also holds where the decimal sign is a comma.
        EXPECT_EQ(width.value->text(), QLocale().toString(50.0, 'f', 2));
        EXPECT_EQ(height.value->value(), 150);
        // 25 % of 400 is 100 wide, and the link takes the height to 25 % of 300, which is 75.
        width.Type(QStringLiteral("25"));
        EXPECT_EQ(height.value->value(), 75);
        method->setCurrentIndex(8);  // "Bilinear"
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    form.Action("ActionPictureResize")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(PictureSize(), QSize(100, 75));
    // The title names the old size in brackets and the new size in parentheses.
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("[400x300] -> (100x75)")));
    // The window remembers the chosen method, and the next dialog opens with it.
    EXPECT_EQ(form.ChosenResizeMethod(), ResizeMethod::Bilinear);

    // Unlinked, the height in percent, then linked: the width takes the height's percentage.
    test::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<ResizeDialog*>(modal);
        EXPECT_EQ(dialog->Request().Method, ResizeMethod::Bilinear);  // remembered
        auto* widthField = dialog->findChild<SizeField*>(QStringLiteral("FrameOneSizeWidth"));
        const SizeControls width(widthField);
        const SizeControls height(dialog, "FrameOneSizeHeight");
        auto* link = dialog->findChild<QToolButton*>(QStringLiteral("SpeedButtonLink"));
        link->click();
        EXPECT_FALSE(widthField->Linked());
        // Unlinked, 30 pixels of width leave the height of the current 100×75 picture at 75.
        width.Type(QStringLiteral("30"));
        EXPECT_EQ(height.value->value(), 75);
        height.unit->setCurrentIndex(1);
        // The height is now in percent, and 200 % of 75 is 150 pixels.
        height.Type(QStringLiteral("200"));
        link->click();
        // Relinking gives the width the height's 200 %, and 200 % of 100 is 200.
        EXPECT_EQ(width.value->value(), 200);
        EXPECT_EQ(dialog->Request().Height, 150);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    form.Action("ActionPictureResize")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(PictureSize(), QSize(100, 75));  // cancelled
    // The link was switched off and on again, so it is remembered as linked even though the dialog
    // was cancelled.
    EXPECT_TRUE(form.ResizeLinked());
}

// The link shows its state by its picture (a closed or a broken chain) and says it in words.
TEST_F(Dialogs, ResizeLinkLooksDifferentLinkedAndUnlinked) {
    ResizeDialog dialog(&form, ResizeRequest{400, 300, ResizeMethod::Lanczos3, true});
    auto* link = dialog.findChild<QToolButton*>(QStringLiteral("SpeedButtonLink"));
    // The icon is rendered at 20×20 and compared as an image, which tells the two pictures apart.
    const QImage linked = link->icon().pixmap(20, 20).toImage();
    const QString linkedTip = link->toolTip();
    // The button carries no text, so its state shows only through the icon and the tool tip.
    EXPECT_TRUE(link->text().isEmpty());
    link->click();
    EXPECT_NE(link->icon().pixmap(20, 20).toImage(), linked);
    EXPECT_NE(link->toolTip(), linkedTip);
    link->click();
    EXPECT_EQ(link->icon().pixmap(20, 20).toImage(), linked);
}

TEST(FrameOneSize, PercentRoundsHalvesToEvenPixels) {
    SizeField frame(nullptr);
    const SizeControls controls(&frame);
    // SetBase gives the pixel count that 100 % stands for; GetPoints turns the percentage of it
    // into whole pixels.
    frame.SetBase(400);
    controls.unit->setCurrentIndex(1);
    controls.value->setValue(33.33);
    // 33.33 % of 400 is 133.32, which rounds to 133.
    EXPECT_EQ(frame.GetPoints(), 133);
    frame.SetBase(3);
    controls.value->setValue(50);  // 1.5 pixels
    // The tie at 1.5 goes to 2, the even neighbour.
    EXPECT_EQ(frame.GetPoints(), 2);
    controls.value->setValue(16.67);  // 0.5001
    // 0.5001 lies above the half, so it rounds up to 1 rather than down to the even 0.
    EXPECT_EQ(frame.GetPoints(), 1);
}

// The view's picture is the working picture unless a preview is shown; the history changes
// only on OK.
TEST_F(Dialogs, BrightnessContrastPreviewTouchesTheHistoryOnlyOnOk) {
    // A pixel is three bytes, so 3 * 10 is the first byte of pixel 10 on row 0.
    const uint8_t blue = form.ViewPicture().Row(0)[3 * 10];  // 10
    struct Case {
        bool preview;
        bool ok;
    };
    // The three cases are a preview then Cancel, a preview then OK, and OK without a preview.
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, true}}) {
        const int entries = form.History().HistoryIndex();
        bool sawPreview = false;
        test::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<BrightContrastDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QCheckBox*>(QStringLiteral("CheckBoxPreview"))->setChecked(c.preview);
            dialog->findChild<QSlider*>(QStringLiteral("SliderBrightness"))->setValue(50);  // +64
            QApplication::processEvents();
            // The view is read while the dialog is still open, which shows whether the preview
            // reached it.
            sawPreview = form.ViewPicture().Row(0)[3 * 10] != blue;
            QTest::keyClick(dialog, c.ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        form.Action("ActionPictureBrCn")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(sawPreview, c.preview);
        EXPECT_EQ(form.BrCrPreview(), c.preview);
        // Only OK adds a history entry.
        EXPECT_EQ(form.History().HistoryIndex(), entries + (c.ok ? 1 : 0));
        // After Cancel the view is back at its old value; after OK it holds the brightened value.
        EXPECT_EQ(form.ViewPicture().Row(0)[3 * 10], blue + (c.ok ? 64 : 0));
        // The card composes from the same pixels as the view, preview included.
        EXPECT_EQ(form.Card().Composer().BitmapSource().Row(0)[3 * 10],
                  form.ViewPicture().Row(0)[3 * 10]);
        if (c.ok) {
            // The undo puts the original picture back, so each case starts from the same picture
            // and history index.
            form.Action("ActionUndo")->trigger();
            QApplication::processEvents();
        }
    }
}

// Resident memory says nothing under AddressSanitizer, whose quarantine keeps freed memory
// (the window's display images among it) resident for a while.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryCounts = false;
#else
constexpr bool kResidentMemoryCounts = true;
#endif

// Resident memory of this process in bytes.
long ResidentBytes() {
    // The first field of statm is the program's total size in pages and the second its resident
    // pages; the page size turns them into bytes.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// The preview used to keep three whole copies of the picture besides the one the window shows,
// 108 MB more for this 36 MB picture; it draws into the shown picture now. OK gives the bytes
// of the adjust command, Cancel the picture as it was.
TEST_F(Dialogs, BrightnessContrastPreviewHoldsNoCopyOfItsOwn) {
    form.OpenPicture(test::WritePicture(dir, "large.bmp", 4000, 3000));
    QApplication::processEvents();
    // A copy of the picture is taken before the edits so that the expected result can be computed
    // from it.
    const Bitmap24 original = form.History().Current();
    // Cancel runs first, so the OK case also starts from the unchanged picture.
    for (const bool ok : {false, true}) {
        const long before = ResidentBytes();
        // The address of the view's pixel buffer is kept to show that the preview draws into that
        // same buffer.
        const uint8_t* const shown = form.ViewPicture().Data();
        long grown = 0;
        test::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<BrightContrastDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QCheckBox*>(QStringLiteral("CheckBoxPreview"))->setChecked(true);
            dialog->findChild<QSlider*>(QStringLiteral("SliderBrightness"))->setValue(30);
            dialog->findChild<QSlider*>(QStringLiteral("SliderContrast"))->setValue(-40);
            QApplication::processEvents();
            // The growth is measured while the preview is shown, before the dialog closes and the
            // command runs.
            grown = ResidentBytes() - before;
            EXPECT_EQ(form.ViewPicture().Data(), shown) << "the preview draws into the view";
            QTest::keyClick(dialog, ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        form.Action("ActionPictureBrCn")->trigger();
        QApplication::processEvents();
        if (kResidentMemoryCounts) {
            // Growth under one picture's byte size, 4000 × 3000 × 3, means that no whole copy was
            // added.
            EXPECT_LT(grown, static_cast<long>(original.ByteSize())) << ok;
        }
        // The expected picture comes from the same function and slider values that the adjust
        // command uses.
        const Bitmap24 expected = ok ? BrightContrastPicture(original, 30, -40) : original;
        EXPECT_TRUE(form.History().Current().SamePixels(expected)) << ok;
        EXPECT_TRUE(form.ViewPicture().SamePixels(expected)) << ok;
    }
}

TEST_F(Dialogs, FiltersRunAtOnceOrAfterTheirValue) {
    form.Action("ActionFilterHighPass")->trigger();  // flat rows and columns give black
    QApplication::processEvents();
    // Two entries: the opened picture and the high-pass result, with no dialog in between.
    EXPECT_EQ(form.History().HistoryCount(), 2);
    EXPECT_EQ(form.ViewPicture().Row(5)[3 * 5 + 2], 0);

    test::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<FilterValueDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Фильтр: Mosaic"));
        EXPECT_EQ(dialog->SamplingBox(), 5);
        dialog->findChild<QSlider*>(QStringLiteral("SliderValue"))->setValue(10);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    // The undo brings the history back to one entry, so the mosaic's result makes two again.
    form.Action("ActionUndo")->trigger();
    form.Action("ActionFilterMosaic")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.History().HistoryCount(), 2);
    const Bitmap24& tiles = form.ViewPicture();
    EXPECT_EQ(tiles.Row(20)[3 * 6], tiles.Row(20)[3 * 13]);  // one tile, columns 5..14
    // Column 16 lies in the next tile.
    EXPECT_NE(tiles.Row(20)[3 * 13], tiles.Row(20)[3 * 16]);

    test::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<FilterValueDialog*>(modal);
        EXPECT_EQ(dialog->Radius(), 1.0f);  // every time
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    form.Action("ActionFilterGaussianBlur")->trigger();
    QApplication::processEvents();
    // Escape runs no blur, so the count stays at two.
    EXPECT_EQ(form.History().HistoryCount(), 2);
}

// Every dialog ends with the same row: "Готово", the default button, accepts and "Отмена"
// rejects; the about box has no "Отмена".
TEST_F(Dialogs, EveryDialogEndsWithTheSameButtonRow) {
    struct Case {
        std::unique_ptr<QDialog> dialog;
        bool cancel;
    };
    // The 4×4 picture serves as both source and view for the brightness dialog, whose callback
    // does nothing.
    const Bitmap24 picture(4, 4);
    Bitmap24 view = picture;
    Case cases[] = {
        {std::make_unique<ResizeDialog>(&form,
                                        ResizeRequest{400, 300, ResizeMethod::Lanczos3, true}),
         true},
        {std::make_unique<BrightContrastDialog>(&form, picture, view, false,
                                                [](const Bitmap24&) {}),
         true},
        {std::make_unique<FilterValueDialog>(&form, FilterParameter::Radius,
                                             QStringLiteral("Blur")),
         true},
        {std::make_unique<SaveJpegDialog>(&form), true},
        {std::make_unique<AboutDialog>(&form), false},
    };
    for (Case& c : cases) {
        QDialog& dialog = *c.dialog;
        SCOPED_TRACE(dialog.windowTitle().toStdString());
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BitBtnOk"));
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("BitBtnCancel"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("Готово"));
        EXPECT_TRUE(ok->isDefault());
        // A Cancel button that is missing where one is expected, or present where none is, ends
        // the test here.
        ASSERT_EQ(cancel != nullptr, c.cancel);
        if (cancel != nullptr) {
            EXPECT_EQ(cancel->text(), QStringLiteral("Отмена"));
            // Each click closes the dialog, so it is shown again before each of its two buttons is
            // tried.
            dialog.show();
            cancel->click();
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        }
        dialog.show();
        ok->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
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
            // The proposed file name ends in _01_0_NA, with or without the .jpg suffix.
            EXPECT_TRUE(files->selectedFiles().value(0).endsWith(QStringLiteral("_01_0_NA.jpg")) ||
                        files->selectedFiles().value(0).endsWith(QStringLiteral("_01_0_NA")));
            files->selectFile(QString::fromStdString(target.string()));
            static_cast<QDialog*>(files)->accept();
        });
        // The file dialog is armed inside the JPEG dialog's callback because the file dialog opens
        // only once the JPEG dialog has been accepted.
        jpeg->accept();
    });
    form.Action("ActionSaveCard")->trigger();
    QApplication::processEvents();
    // At most a megabyte is read; the card decodes at 126×168.
    const Bitmap24 decoded = DecodeJpeg(ReadFileBytes(target, 1 << 20));
    EXPECT_EQ(decoded.Width(), 126);
    EXPECT_EQ(decoded.Height(), 168);
    // Saving records a checksum that is not zero.
    EXPECT_NE(form.SaveDialog().LastCrc(), 0u);
}

}  // namespace
}  // namespace kw
