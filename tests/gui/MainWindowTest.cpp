/*
 * GUI tests that drive a real main window through Qt input: opening and pasting pictures, moving
 * the card by mouse, arrow keys, double-click and the wheel, quick scaling, auto-framing, undo,
 * reset, suspended actions, error boxes and help. Each test gets a fresh MainWindow from the
 * fixture. Show is called first so that input sent to the window handle reaches the focused
 * widget. Open writes a BMP through test::WritePicture and processes events so that geometry is
 * settled before it is read. main picks the offscreen platform unless one is set, then builds the
 * application before running the tests.
 */
#include <fstream>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTextBrowser>
#include <QWheelEvent>

#include <tiffio.h>

#include "app/CardWidget.h"
#include "app/gallery/GalleryWindow.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "app/widgets/HelpWindow.h"
#include "app/widgets/ScrollBox.h"
#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "codecs/PictureFile.h"
#include "editing/AutoFrame.h"
#include "tests/ObjectPicture.h"
#include "tests/PictureFormatWriters.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

class MainWindowTest : public test::GuiTest {
protected:
    // Shows the window, makes it the active one and flushes pending events; the key clicks later
    // sent to form.windowHandle() depend on the window being active.
    void Show() {
        form.show();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
    }
    // Writes a width×height BMP named photo.bmp into the test directory and opens it; processing
    // events afterwards lets the card, hint and scroll area settle before a test reads their
    // geometry.
    void Open(int width, int height) {
        form.OpenPicture(test::WritePicture(dir, "photo.bmp", width, height));
        QApplication::processEvents();
    }
    const CardComposer& Composer() { return form.Card().Composer(); }
    // The size of the current history entry, which is the edited bitmap rather than what the view
    // draws, so scaling checks see the real result.
    QSize PictureSize() {
        return {form.History().Current().Width(), form.History().Current().Height()};
    }
    // Builds a vertical wheel event at viewport point (10,10), with the global position mapped
    // from it; a delta of 120 is one notch, negative scrolls down.
    void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
        QWidget* viewport = form.PictureScroll().viewport();
        const QPointF at(10, 10);
        QWheelEvent event(at, viewport->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        // As from the window system: an event the viewport ignores goes on to the window.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(viewport, &event);
        // Flushed so that the scroll or the scaling the wheel starts has taken effect before the
        // caller checks.
        QApplication::processEvents();
    }

    // Built fresh for each test and destroyed with the fixture, so no window state carries from
    // one test to the next.
    MainWindow form;
};

// A 100×100 picture is below the 126×168 card, so editing comes on while the card and its actions
// stay off; a 126×168 picture, exactly the card's size, is enough to bring the card back.
TEST_F(MainWindowTest, APictureSmallerThanTheCardEnablesEditingButNotTheCard) {
    Show();
    EXPECT_FALSE(form.FilterMenu()->isEnabled());
    EXPECT_FALSE(form.Action("ActionPictureResize")->isEnabled());
    Open(100, 100);
    // The title carries the file name and the picture's size.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VX Pixmint Kardwerk [photo.bmp] - [100x100]"));
    EXPECT_FALSE(form.Card().isVisible());
    EXPECT_FALSE(form.Action("ActionSaveCard")->isEnabled());
    EXPECT_FALSE(form.Action("ActionGalleryAdd")->isEnabled());
    EXPECT_TRUE(form.Action("ActionPictureResize")->isEnabled());
    EXPECT_TRUE(form.FilterMenu()->isEnabled());
    // The window says why there is no card, until a picture large enough comes.
    ASSERT_TRUE(form.CardStatus()->isVisible());
    EXPECT_EQ(form.CardStatus()->text(),
              QStringLiteral("Рисунок 100×100 меньше карточки (126×168), поэтому карточки нет. "
                             "Увеличьте его: «Изображение» → «Размер»."));
    Open(126, 168);
    EXPECT_TRUE(form.Card().isVisible());
    EXPECT_FALSE(form.CardStatus()->isVisible());
}

// The hint is read whole at the window's default width and at a narrow one: its lines break
// between words, never inside one.
// Opened whatever the name says, or pasted as bytes of a kind Qt has no reader for.
TEST_F(MainWindowTest, OpensAndPastesPicturesOfTheNewKinds) {
    Show();
    // A gradient over both axes with a fixed blue and full alpha, so a wrongly decoded or
    // misplaced pixel shows up in the comparison.
    test::RgbaPicture picture{150, 170, {}};
    for (int i = 0; i < 150 * 170; ++i) {
        picture.pixels.push_back({uint8_t(i), uint8_t(i / 150), 90, 255});
    }
    // The PNG and the WebP get a .dat name, so opening them can only succeed by reading what the
    // bytes are.
    test::WritePng(dir / "a.dat", picture, test::PngLayout::Rgb, 8, false);
    test::WriteWebp(dir / "b.dat", picture, true);
    test::WriteTiff(dir / "c.tif", picture, false, COMPRESSION_LZW);
    // The decoded PNG is the reference instead of the raw RGBA, because the window holds 24-bit
    // pixels; the other formats must decode to the same thing.
    const Bitmap24 expected = ReadPictureFile(dir / "a.dat");
    for (const char* name : {"a.dat", "b.dat"}) {
        form.OpenPicture(QString::fromStdString((dir / name).string()));
        EXPECT_TRUE(form.History().Current().SamePixels(expected)) << name;
    }
    // Read with a 1 MiB cap, far above what this small TIFF needs.
    const std::vector<uint8_t> tiff = ReadFileBytes(dir / "c.tif", 1 << 20);
    // setMimeData gives the clipboard ownership of this object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/tiff"),
                  QByteArray(reinterpret_cast<const char*>(tiff.data()), qsizetype(tiff.size())));
    QApplication::clipboard()->setMimeData(data);
    // A different 300×200 picture is loaded first, so the check below can only pass if the paste
    // replaced it with the TIFF's pixels.
    form.OpenPicture(test::WritePicture(dir, "photo.bmp", 300, 200));
    form.Action("ActionPasteImage")->trigger();
    EXPECT_TRUE(form.History().Current().SamePixels(expected));
}

TEST_F(MainWindowTest, TheSmallPictureHintWrapsInsteadOfBeingCut) {
    Show();
    Open(100, 100);
    // Checked at the width the window opens with and at a narrow 300 pixels.
    for (const int width : {form.width(), 300}) {
        SCOPED_TRACE(width);
        form.resize(width, form.height());
        QApplication::processEvents();
        const QLabel* hint = form.CardStatus();
        ASSERT_TRUE(hint->isVisible());
        const QRect room = hint->contentsRect();
        // The 10000 height is only a limit large enough that boundingRect reports the full height
        // of the word-wrapped text.
        const QRect needed = hint->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000),
                                                              Qt::TextWordWrap, hint->text());
        EXPECT_LE(needed.width(), room.width());
        EXPECT_LE(needed.height(), room.height());
    }
}

// The empty window names the first steps with their keys, whole; a picture takes its place.
TEST_F(MainWindowTest, TheEmptyWindowSaysHowToStartUntilAPictureComes) {
    Show();
    const QLabel* hint = form.StartHint();
    ASSERT_TRUE(hint->isVisible());
    // Each way to start must appear verbatim, key included.
    for (const QString& part : {QStringLiteral("«Файл» → «Открыть изображение» (Ctrl+O)"),
                                QStringLiteral("«Правка» → «Вставить изображение» (Shift+Ctrl+V)"),
                                QStringLiteral("перетащите файл")}) {
        EXPECT_TRUE(hint->text().contains(part)) << part.toStdString();
    }
    const QRect room = hint->contentsRect();
    const QRect needed = hint->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000),
                                                          Qt::TextWordWrap, hint->text());
    EXPECT_LE(needed.height(), room.height());
    // The hint is a child of the picture background: its rectangle, moved by the background's
    // position into the background's parent coordinates, must lie wholly inside the background.
    EXPECT_TRUE(form.ImageBackground()->geometry().contains(
        hint->geometry().translated(form.ImageBackground()->pos())));
    Open(100, 100);
    EXPECT_FALSE(hint->isVisible());
}

// Records the items a menu draws, as the user reads them.
class DrawnMenuItems : public QProxyStyle {
public:
    // Called for every element the menu paints; only menu items are recorded, and their text
    // includes the shortcut after a tab.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem) {
            texts << static_cast<const QStyleOptionMenuItem*>(option)->text;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl is const.
    mutable QStringList texts;
};

// Each key in the menus is written as the settings file and the properties dialog write it.
TEST_F(MainWindowTest, MenusWriteKeysAsTheSettingsDo) {
    Show();
    const struct {
        QMenuBar* bar;
        QString menu;
        QString item;
    } cases[] = {
        {form.menuBar(), QStringLiteral("Файл"),
         QStringLiteral("Сохранить только рисунок\tShift+Ctrl+S")},
        {form.menuBar(), QStringLiteral("Правка"), QStringLiteral("Назад\tCtrl+Z")},
        {form.GalleryForm().menuBar(), QStringLiteral("Файл"),
         QStringLiteral("Сохранить как...\tShift+Ctrl+S")},
        {form.GalleryForm().menuBar(), QStringLiteral("Правка"),
         QStringLiteral("Вставить оформление\tShift+Ctrl+V")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        QMenu* menu = nullptr;
        // Finds the top-level menu by its title on the given bar; if two match, the last one wins.
        for (QAction* action : c.bar->actions()) {
            if (action->text() == c.menu) {
                menu = action->menu();
            }
        }
        ASSERT_NE(menu, nullptr);
        // The menu does not own this style, so it is reset to the default before the loop
        // iteration ends and drawn is destroyed.
        DrawnMenuItems drawn;
        menu->setStyle(&drawn);
        menu->popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // Once the menu is exposed, a synchronous repaint makes the style draw every item and
        // record its text.
        menu->repaint();
        menu->close();
        menu->setStyle(nullptr);
        EXPECT_TRUE(drawn.texts.contains(c.item))
            << drawn.texts.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(MainWindowTest, APictureThatFitsShowsTheCardAtItsCornerAndThePreviewWhenWanted) {
    Show();
    // 300×200 fits inside the client area, so the picture is centred with a positive offset.
    Open(300, 200);
    CardWidget& card = form.Card();
    ASSERT_TRUE(card.isVisible());
    // A picture smaller than the client area is centred, and the card sits on its corner.
    const QPoint corner = form.ImageBackground()->pos();
    EXPECT_GT(corner.x(), 0);
    EXPECT_EQ(card.pos(), corner);
    // These tests read the crop's first byte as its x on the picture and the second as its y, as
    // the pictures from WritePicture lay them out; 0 means the crop starts at the left edge.
    EXPECT_EQ(Composer().BitmapSource().Row(0)[0], 0);
    EXPECT_TRUE(form.Action("ActionSaveCard")->isEnabled());
    EXPECT_FALSE(form.Preview().isVisible());  // not wanted yet

    // The preview follows a wish that outlives the card: hidden while a 100×100 picture leaves no
    // card, shown again once a card is back.
    form.Action("ActionViewPreview")->trigger();
    EXPECT_TRUE(form.Preview().isVisible());
    Open(100, 100);
    EXPECT_FALSE(form.Preview().isVisible());
    Open(300, 200);
    EXPECT_TRUE(form.Preview().isVisible());  // still wanted
}

TEST_F(MainWindowTest, DragArrowsAndDoubleClickKeepTheCardOnThePicture) {
    Show();
    Open(300, 200);
    CardWidget& card = form.Card();
    const QPoint corner = form.ImageBackground()->pos();

    // Dragged far right and down: the card stops at the picture's edges.
    QTest::mousePress(&card, Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(&card, {400, 300});
    QTest::mouseRelease(&card, Qt::LeftButton, {}, {400, 300});
    // Clamped at the furthest corner: x 300−126 = 174 and y 200−168 = 32.
    EXPECT_EQ(card.pos(), corner + QPoint(300 - 126, 200 - 168));
    EXPECT_EQ(Composer().BitmapSource().Row(0)[0], 300 - 126);

    // Right at the right edge: the card stays, the crop is taken again.
    const int composed = form.Card().Placement().Left();
    QTest::keyClick(form.windowHandle(), Qt::Key_Right);
    EXPECT_EQ(form.Card().Placement().Left(), composed);
    QTest::keyClick(form.windowHandle(), Qt::Key_Left);
    QTest::keyClick(form.windowHandle(), Qt::Key_Up);
    // After one Left and one Up from (174,32) the card is at (173,31), written as 300−127 and
    // 200−169.
    EXPECT_EQ(card.pos(), corner + QPoint(300 - 127, 200 - 169));
    EXPECT_EQ(Composer().BitmapSource().Row(0)[0], 300 - 127);
    EXPECT_EQ(Composer().BitmapSource().Row(0)[1], 200 - 169);

    // A double-click near the corner puts the card on the corner; in the middle it centres it.
    QTest::mouseDClick(form.ImageBackground(), Qt::LeftButton, {}, {20, 20});
    EXPECT_EQ(card.pos(), corner);
    QTest::mouseDClick(form.ImageBackground(), Qt::LeftButton, {}, {150, 100});
    // Centring on (150,100) subtracts half the card, (63,84), giving the corner offset (87,16).
    EXPECT_EQ(card.pos(), corner + QPoint(150 - 63, 100 - 84));
}

TEST_F(MainWindowTest, TheCardScrollsWithAPictureLargerThanTheWindow) {
    Show();
    Open(1500, 1200);
    CardWidget& card = form.Card();
    // A picture larger than the viewport starts at the viewport's origin, and so does the card.
    EXPECT_EQ(card.pos(), QPoint(0, 0));
    QScrollBar* bar = form.PictureScroll().horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    QApplication::processEvents();
    // The card moved with the picture: the same crop, 100 pixels further left on screen.
    EXPECT_EQ(form.ImageBackground()->x(), -100);
    EXPECT_EQ(card.pos(), QPoint(-100, 0));
    EXPECT_EQ(Composer().BitmapSource().Row(0)[0], 0);

    // Dragged to the right edge of the scrolled picture: content x 1500 - 126.
    QTest::mousePress(&card, Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(&card, {3000, 10});
    QTest::mouseRelease(&card, Qt::LeftButton, {}, {3000, 10});
    // Content x 1500−126 = 1374, minus the 100 pixels scrolled, puts the card at 1274 on screen.
    EXPECT_EQ(card.x(), 1500 - 126 - 100);
    // Cast because the crop's byte holds only the low eight bits of 1374.
    EXPECT_EQ(Composer().BitmapSource().Row(0)[0], static_cast<uint8_t>(1500 - 126));

    // The wheel without Alt scrolls by 25 pixels and leaves the picture alone.
    QScrollBar* vertical = form.PictureScroll().verticalScrollBar();
    Wheel(-120, Qt::NoModifier);
    // One notch down moves the vertical bar to 25, and the notch back returns it to 0.
    EXPECT_EQ(vertical->value(), 25);
    Wheel(120, Qt::NoModifier);
    EXPECT_EQ(vertical->value(), 0);
    EXPECT_EQ(PictureSize(), QSize(1500, 1200));
}

// Each press of an arrow moves the card over the picture by exactly one pixel, whatever the
// user did before and wherever the keyboard focus went; a card that leaves the view brings the
// view after it.
TEST_F(MainWindowTest, ArrowKeysMoveTheCardOnePixelPerPressInEveryState) {
    struct Case {
        const char* name;
        std::function<void()> before;
        Qt::Key key;
        QPoint step;
    };
    // Presses at (10,10) inside the card and releases at `to`, so the card moves by to − (10,10),
    // before any clamping.
    const auto drag = [this](QPoint to) {
        CardWidget& card = form.Card();
        QTest::mousePress(&card, Qt::LeftButton, {}, {10, 10});
        QTest::mouseMove(&card, to);
        QTest::mouseRelease(&card, Qt::LeftButton, {}, to);
    };
    // Each case's setup runs on a freshly opened 1500×1200 picture with both scroll bars at 0.
    const Case cases[] = {
        {"fresh", [] {}, Qt::Key_Right, {1, 0}},
        {"after a drag",
         [&] {
             drag({60, 50});
         },
         Qt::Key_Right,
         {1, 0}},
        {"after a double-click",
         [this] {
             QTest::mouseDClick(form.ImageBackground(), Qt::LeftButton, {}, {300, 250});
         },
         Qt::Key_Down,
         {0, 1}},
        {"after the scroll bar moved",
         [this] {
             form.PictureScroll().horizontalScrollBar()->setValue(100);
             QApplication::processEvents();
         },
         Qt::Key_Right,
         {1, 0}},
        {"after the wheel scrolled", [this] { Wheel(-120, Qt::NoModifier); }, Qt::Key_Down, {0, 1}},
        {"at the picture's right edge",
         [&] {
             drag({3000, 10});
         },
         Qt::Key_Left,
         {-1, 0}},
        {"at the view's right edge",
         [&] {
             // Moves the card by the viewport's width less 126, so its right edge lands on the
             // viewport's right edge; the next Right press must scroll the view after it.
             drag({10 + form.PictureScroll().viewport()->width() - 126, 10});
         },
         Qt::Key_Right,
         {1, 0}},
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before the picture opens so every case starts at the picture's top left.
        form.PictureScroll().horizontalScrollBar()->setValue(0);
        form.PictureScroll().verticalScrollBar()->setValue(0);
        Open(1500, 1200);
        c.before();
        const ScrollBox& box = form.PictureScroll();
        // The card's position relative to the picture background, in picture pixels, so scrolling
        // alone does not change it.
        const auto onPicture = [&] { return form.Card().pos() - form.ImageBackground()->pos(); };
        const QPoint start = onPicture();
        for (int press = 1; press <= 3; ++press) {
            // As from the keyboard: to whatever has the focus in the window.
            QTest::keyClick(form.windowHandle(), c.key);
            QApplication::processEvents();
            // Stops the case at the first wrong press, since later presses would only repeat the
            // error.
            ASSERT_EQ(onPicture(), start + press * c.step) << "press " << press;
        }
        // The crop follows the card, and the card is in view.
        EXPECT_EQ(Composer().BitmapSource().Row(0)[0], static_cast<uint8_t>(onPicture().x()));
        EXPECT_EQ(Composer().BitmapSource().Row(0)[1], static_cast<uint8_t>(onPicture().y()));
        // The card's geometry, in viewport coordinates, must lie wholly inside the viewport after
        // the three presses.
        EXPECT_TRUE(box.viewport()->rect().contains(form.Card().geometry()));
    }
}

TEST_F(MainWindowTest, QuickScalingKeysAndAltWheelMakeOneHistoryEntry) {
    Show();
    Open(400, 300);
    // F4 enlarges the picture; here 400×300 becomes 408×306.
    QTest::keyClick(&form, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(PictureSize(), QSize(408, 306));
    // While quick-scaled, the title ends with the target size.
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("-> (408x306)")));
    QTest::keyClick(&form, Qt::Key_F3);
    EXPECT_EQ(PictureSize(), QSize(400, 300));
    // The original plus one entry: F4 followed by F3 counts as a single quick-scaling step.
    EXPECT_EQ(form.History().HistoryCount(), 2);
    form.Action("ActionUndo")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(PictureSize(), QSize(400, 300));
    EXPECT_FALSE(form.Action("ActionUndo")->isEnabled());
    EXPECT_TRUE(form.Action("ActionRedo")->isEnabled());

    // Alt + three notches up: fast previews, then one resample when Alt is released, which
    // is swallowed.
    QTest::keyPress(form.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    for (int i = 0; i < 3; ++i) {
        Wheel(120, Qt::AltModifier);
    }
    EXPECT_TRUE(form.Quick().ScaledWhileAltHeld());
    const QSize reached = PictureSize();
    EXPECT_GT(reached.width(), 400);
    // Counts the key releases delivered to the window itself; zero after the release below means
    // the Alt release went no further than the quick-scaling handling.
    int released = 0;
    struct Spy : QObject {
        int* count;
        explicit Spy(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            *count += e->type() == QEvent::KeyRelease;
            return false;
        }
    } spy(&released);
    form.installEventFilter(&spy);
    QTest::keyRelease(form.windowHandle(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(released, 0);
    EXPECT_FALSE(form.Quick().AltHeld());
    EXPECT_EQ(PictureSize(), reached);
    // The redo entry is dropped, and the whole Alt run adds one entry.
    EXPECT_EQ(form.History().HistoryCount(), 2);  // the redo entry went, the run made one
    form.Action("ActionUndo")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(PictureSize(), QSize(400, 300));
}

// Авто-кадр resizes the picture as the placement says, in one history step, and puts the card
// over the region: the card shows the placement's crop.
TEST_F(MainWindowTest, AutoFrameResizesInOneStepAndPutsTheCardOverTheRegion) {
    Show();
    EXPECT_FALSE(form.Action("ActionAutoFrame")->isEnabled());
    // A 900×700 picture with an object in the given rectangle, written as BMP so the window reads
    // exactly these pixels.
    const Bitmap24 picture = test::MakeObjectPicture(900, 700, {520, 80, 260, 330});
    WriteBmpFile(dir / "object.bmp", picture);
    form.OpenPicture(QString::fromStdString((dir / "object.bmp").string()));
    QApplication::processEvents();
    ASSERT_TRUE(form.Action("ActionAutoFrame")->isEnabled());

    // Ctrl+Shift+A runs the auto-frame command enabled above.
    QTest::keyClick(&form, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    // The same search run directly gives the expected size and offset of the card.
    const AutoFrame frame = FindAutoFrame(picture);
    EXPECT_EQ(PictureSize(), QSize(frame.Width, frame.Height));
    EXPECT_EQ(form.History().HistoryCount(), 2);
    const CardPlacement& placement = form.Card().Placement();
    EXPECT_EQ(placement.Left() - form.ImageBackground()->x(), frame.X);
    EXPECT_EQ(placement.Top() - form.ImageBackground()->y(), frame.Y);
    // The card shows the crop AutoFramedCrop makes with the resize method chosen in the window.
    EXPECT_TRUE(Composer().BitmapSource().SamePixels(
        AutoFramedCrop(picture, frame, form.ChosenResizeMethod())));

    // Ctrl+Z undoes the resize and the move in one step, back to the opened picture.
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(form.History().Current().SamePixels(picture));
}

TEST_F(MainWindowTest, UndoRedoAndResetWithItsQuestion) {
    Show();
    Open(400, 300);
    form.Action("ActionPictureInvert")->trigger();
    form.Action("ActionPictureInvert")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.History().HistoryCount(), 3);
    // Two inversions give the third byte of the first pixel back as 90; one undo leaves 255−90 =
    // 165.
    EXPECT_EQ(form.ViewPicture().Row(0)[2], 90);
    form.Action("ActionUndo")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.ViewPicture().Row(0)[2], 255 - 90);
    EXPECT_TRUE(form.Action("ActionRedo")->isEnabled());

    // The reset asks first; answering No leaves all three history entries in place.
    test::OnNextModal([](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), QStringLiteral("Вернуть исходное изображение?"));
        message->button(QMessageBox::No)->click();
    });
    form.Action("ActionImageReset")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.History().HistoryCount(), 3);

    // Yes collapses the history to the original alone, so undo and redo both turn off.
    test::OnNextModal(
        [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
    form.Action("ActionImageReset")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.History().HistoryCount(), 1);
    EXPECT_EQ(form.ViewPicture().Row(0)[2], 90);
    EXPECT_FALSE(form.Action("ActionUndo")->isEnabled());
    EXPECT_FALSE(form.Action("ActionRedo")->isEnabled());
}

TEST_F(MainWindowTest, ActionsDoNothingWhileSuspended) {
    Show();
    Open(400, 300);
    // While suspended, both the F4 key and the triggered action are ignored and the history keeps
    // its single entry.
    form.SuspendActions();
    QTest::keyClick(&form, Qt::Key_F4);
    form.Action("ActionPictureInvert")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.History().HistoryCount(), 1);
    form.ResumeActions();
    QTest::keyClick(&form, Qt::Key_F4);
    EXPECT_EQ(PictureSize(), QSize(408, 306));
}

TEST_F(MainWindowTest, ErrorsEndTheCommandInAMessageBox) {
    Show();
    std::filesystem::path bad = dir / "bad.jpg";
    { std::ofstream(bad) << "not a picture"; }
    QString shown;
    test::OnNextModal([&shown](QWidget* box) {
        shown = qobject_cast<QMessageBox*>(box)->text();
        box->close();
    });
    // RunCommand reports the failure in a message box, which OnNextModal reads and closes; the
    // window is left with no picture and the bare title.
    form.RunCommand([&] { form.OpenPicture(QString::fromStdString(bad.string())); });
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(form.PictureLoaded());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VX Pixmint Kardwerk"));
}

TEST_F(MainWindowTest, HelpShowsOurPageOrSaysItIsMissing) {
    Show();
    // The help directory two levels above the test data directory, under resources/help.
    InitHelpDir(test::DataDir().parent_path().parent_path() / "resources" / "help");
    form.Action("ActionHelp")->trigger();
    ASSERT_NE(form.Help(), nullptr);
    EXPECT_TRUE(form.Help()->isVisible());
    EXPECT_TRUE(form.Help()->Browser()->source().path().endsWith(QStringLiteral("/Pixwerk.html")));
    EXPECT_TRUE(form.Help()->Browser()->toPlainText().contains(QStringLiteral("Ctrl+O")));

    // The test directory holds no help page, so asking for help must say the file is missing.
    InitHelpDir(dir.Path());
    QString shown;
    test::OnNextModal([&shown](QWidget* box) {
        shown = qobject_cast<QMessageBox*>(box)->text();
        box->close();
    });
    form.Action("ActionHelp")->trigger();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Отсутствует файл справки")))
        << shown.toStdString();
}

}  // namespace
}  // namespace kw

// QApplication is built before InitGoogleTest, so it has already taken the Qt options out of argv
// by the time gtest reads the rest.
int main(int argc, char** argv) {
    // Offscreen unless a platform is named, so that what needs a window manager can be tried
    // on a real X server.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
