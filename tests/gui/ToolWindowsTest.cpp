/*
 * Exercises the card properties window and the preview as tool windows of MainWindow. It covers
 * Ctrl-clicks on regions of the card, input filtering and fit notices in the name fields, the
 * layout and folding of the properties window, and how closing and Escape act on the tool windows.
 * Before each test the fixture writes a 300x200 bitmap, shows the main window and opens the
 * picture, so every test starts with a card composed from it. Controls are found by object name,
 * and Composer supplies the card's composed state to compare with what the controls show.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include "app/CardPropertiesWindow.h"
#include "app/CardWidget.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "codecs/BmpCodec.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// form is a fixture member, so it is built before SetUp and lives until the fixture is destroyed.
class ToolWindows : public test::GuiTest {
protected:
    void SetUp() override {
        WriteBmpFile(dir / "photo.bmp", Bitmap24(300, 200));
        form.show();
        // The events processed after opening let the card be composed before the test body runs.
        form.OpenPicture(QString::fromStdString((dir / "photo.bmp").string()));
        QApplication::processEvents();
    }
    CardPropertiesWindow& Props() { return form.CardProperties(); }
    template <typename Control>
    Control* PropsControl(const char* name) {
        // findChild searches the window's children recursively by object name and returns null
        // when nothing matches.
        return Props().findChild<Control*>(QString::fromLatin1(name));
    }
    const CardComposer& Composer() { return form.Card().Composer(); }

    MainWindow form;
};

TEST_F(ToolWindows, CtrlClickRegionsOnTheCardAndInThePreview) {
    struct Case {
        QPoint point;
        // A pointer to a bool member of CardAttributes lets one loop read whichever flag each
        // point should toggle.
        bool CardAttributes::*light;
    };
    // The points are in card coordinates: the top strip for the caption, left and right on the
    // bottom row for set and number, and the left edge for the frame.
    const Case cases[] = {{{60, 5}, &CardAttributes::CaptionLight},
                          {{30, 163}, &CardAttributes::SetLight},
                          {{100, 163}, &CardAttributes::CardNumberLight},
                          {{3, 80}, &CardAttributes::FrameLight}};
    auto* preview = form.Preview().findChild<QLabel*>(QStringLiteral("ImagePreview"));
    ASSERT_NE(preview, nullptr);
    for (const Case& c : cases) {
        const bool before = Props().Attributes().*c.light;
        QTest::mouseClick(&form.Card(), Qt::LeftButton, Qt::ControlModifier, c.point);
        QApplication::processEvents();
        EXPECT_NE(Props().Attributes().*c.light, before) << c.point.x() << "," << c.point.y();
        // The same point in the preview label must toggle the flag back, so a Ctrl-click there
        // acts on the same card region.
        QTest::mouseClick(preview, Qt::LeftButton, Qt::ControlModifier, c.point);
        QApplication::processEvents();
        EXPECT_EQ(Props().Attributes().*c.light, before)
            << "preview " << c.point.x() << "," << c.point.y();
    }
    EXPECT_TRUE(Composer().CaptionLight() == Props().Attributes().CaptionLight);
    // The picture window cycles the card type.
    QTest::mouseClick(&form.Card(), Qt::LeftButton, Qt::ControlModifier, {60, 80});
    EXPECT_EQ(Composer().CardType(), CardKind::Rare);
    QTest::mouseClick(&form.Card(), Qt::LeftButton, Qt::ControlModifier, {60, 80});
    QTest::mouseClick(&form.Card(), Qt::LeftButton, Qt::ControlModifier, {60, 80});
    EXPECT_EQ(Props().Attributes().CardType, CardKind::Common);
    EXPECT_EQ(Composer().CardType(), CardKind::Common);
}

// A Ctrl-click changes one attribute; a field being typed in keeps its cursor and undo steps.
TEST_F(ToolWindows, CtrlClickLeavesTheTextFieldsAsTheyAre) {
    auto* gameName = PropsControl<QLineEdit>("EditGameName1");
    gameName->setFocus();
    QTest::keyClicks(gameName, QStringLiteral("Doom"));
    gameName->setCursorPosition(2);
    QTest::mouseClick(&form.Card(), Qt::LeftButton, Qt::ControlModifier, {60, 5});
    EXPECT_TRUE(Props().Attributes().CaptionLight);
    // setText would move the cursor to the end and clear the undo history, so these two checks
    // show that the field was not rewritten.
    EXPECT_EQ(gameName->cursorPosition(), 2);
    EXPECT_TRUE(gameName->isUndoAvailable());
}

TEST_F(ToolWindows, CodeFieldsTakeOnlyDigitsAndCapitals) {
    auto* setName = PropsControl<QLineEdit>("EditSetName");
    setName->setFocus();
    // Typed one key at a time: the lowercase letters become capitals and the hyphen is dropped.
    QTest::keyClicks(setName, QStringLiteral("ab-1"));
    EXPECT_EQ(setName->text(), QStringLiteral("AB1"));
    EXPECT_EQ(Composer().SetName(), "AB1");
    auto* gameNumber = PropsControl<QLineEdit>("EditGameNumber");
    gameNumber->clear();
    gameNumber->insert(QStringLiteral("x y"));  // as a paste would
    EXPECT_EQ(gameNumber->text(), QStringLiteral("XY"));
    EXPECT_EQ(Composer().GameNumber(), "XY");
    auto* cardNumber = PropsControl<QSpinBox>("SpinEditCardNumber");
    // 150 is above the spin box's maximum, and QSpinBox clamps it to 99.
    cardNumber->setValue(150);
    EXPECT_EQ(cardNumber->value(), 99);
    EXPECT_EQ(Composer().CardNumber(), 99);
    PropsControl<QLineEdit>("EditGameName1")->insert(QStringLiteral("Ёж"));
    EXPECT_EQ(Composer().GameName(), "\xA8\xE6");
}

// A name too long for the card is flagged inside its field until it fits again; characters
// a code field drops are named in a tooltip.
TEST_F(ToolWindows, NameFieldsSayWhatTheyDropAndWhenANameDoesNotFit) {
    struct Case {
        const char* field;
        QString fits;
        QString tooLong;
    };
    // Each field gets one value that fits and one that is too long. The long ones use wide
    // letters, 20 of them.
    const Case cases[] = {
        {"EditGameName1", QStringLiteral("Doom"), QStringLiteral("Star Pilots of the Far Galaxy")},
        {"EditGameName2", QStringLiteral("Arena"), QString(20, QLatin1Char('m'))},
        {"EditSetName", QStringLiteral("SQ"), QString(20, QLatin1Char('W'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto* edit = PropsControl<QLineEdit>(c.field);
        // The field's only action is the notice shown inside it, so that action's visibility is
        // the flag under test.
        ASSERT_EQ(edit->actions().size(), 1);
        const QAction* notice = edit->actions().front();
        edit->setText(c.fits);
        EXPECT_FALSE(notice->isVisible());
        edit->setText(c.tooLong);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->toolTip().contains(QStringLiteral("не помещается")));
        edit->setText(c.fits);
        EXPECT_FALSE(notice->isVisible());
    }
    // Centring changes where the name lies: a name that fits from the name column may not.
    auto* gameName = PropsControl<QLineEdit>("EditGameName1");
    QString name;
    // The name grows one 'm' at a time up to the longest that still fits, so any shift of its
    // position can push it over.
    while (Composer().GameNameFits(name.toStdString() + "m")) {
        name += QLatin1Char('m');
    }
    gameName->setText(name);
    EXPECT_FALSE(gameName->actions().front()->isVisible());
    // After centring, the notice must follow the composer's own fit check, whichever way that
    // goes.
    PropsControl<QCheckBox>("CBCenterName")->toggle();
    EXPECT_EQ(gameName->actions().front()->isVisible(),
              !Composer().GameNameFits(name.toStdString()));

    auto* setName = PropsControl<QLineEdit>("EditSetName");
    setName->clear();
    setName->setFocus();
    QTest::keyClicks(setName, QStringLiteral("ab-1"));
    EXPECT_EQ(setName->text(), QStringLiteral("AB1"));
    // QToolTip::text returns the tooltip on show at that moment, the one naming the dropped
    // character.
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("«-» не вводится")))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(setName->toolTip().contains(QStringLiteral("A–Z")));
}

// Every control lies whole inside its window, however large the font makes it.
TEST_F(ToolWindows, PropertiesWindowFitsItsControls) {
    // Both layouts are checked, because folding hides some controls and moves the rest.
    for (const bool compact : {false, true}) {
        Props().SetCompact(compact);
        QApplication::processEvents();
        for (const QWidget* w : Props().findChildren<QWidget*>()) {
            // Hidden controls take no space, and separate windows have their own bounds, so both
            // kinds are skipped.
            if (!w->isVisible() || w->isWindow()) {
                continue;
            }
            SCOPED_TRACE(w->objectName().toStdString() + " " + w->metaObject()->className());
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
            // Check boxes, radio buttons and group boxes must also be at least as tall as their
            // minimum size hint.
            if (qobject_cast<const QCheckBox*>(w) != nullptr ||
                qobject_cast<const QRadioButton*>(w) != nullptr ||
                qobject_cast<const QGroupBox*>(w) != nullptr) {
                EXPECT_GE(w->height(), w->minimumSizeHint().height());
            }
        }
    }
}

// The size button's arrow points the way it will fold the window.
TEST_F(ToolWindows, CaptionButtonsShowIconsThatFollowTheirState) {
    auto* size = Props().findChild<QToolButton*>(QStringLiteral("SpeedButtonSize"));
    const QImage collapse = size->icon().pixmap(16, 16).toImage();
    // For 16 rows the middle lies at 7.5, between rows 7 and 8.
    const double imageCentre = (collapse.height() - 1) / 2.0;
    EXPECT_TRUE(size->text().isEmpty());
    size->click();
    const QImage expand = size->icon().pixmap(16, 16).toImage();
    // A triangle has most of its ink towards its base: up when it points up.
    const auto inkCentreY = [](const QImage& image) {
        double sum = 0, weight = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const double a = qAlpha(image.pixel(x, y));
                sum += a * y;
                weight += a;
            }
        }
        // Alpha-weighted mean row of the icon: fully transparent pixels add nothing.
        return sum / weight;
    };
    // A centre below the middle means the base is at the bottom, a triangle pointing up. After the
    // click the arrow points down.
    EXPECT_GT(inkCentreY(collapse), imageCentre);
    EXPECT_LT(inkCentreY(expand), imageCentre);
    EXPECT_EQ(size->toolTip(), QStringLiteral("Развернуть"));
    // White on the navy bar.
    EXPECT_EQ(QColor(collapse.pixel(8, 8)), QColor(Qt::white));
    size->click();
    // A second click unfolds the window again, and the tooltip goes back.
    EXPECT_EQ(size->toolTip(), QStringLiteral("Свернуть"));
}

TEST_F(ToolWindows, CompactLayoutKeepsTheValues) {
    auto* gameName = PropsControl<QLineEdit>("EditGameName1");
    gameName->setText(QStringLiteral("Doom"));
    auto* size = Props().findChild<QToolButton*>(QStringLiteral("SpeedButtonSize"));
    ASSERT_NE(size, nullptr);
    const int full = Props().height();
    EXPECT_GE(full, 445);  // more where the font needs it
    size->click();
    EXPECT_TRUE(Props().Compact());
    // 52 is the least height accepted for the folded window.
    EXPECT_GE(Props().height(), 52);
    EXPECT_LT(Props().height(), full);
    EXPECT_FALSE(gameName->isVisible());
    // While folded, the text fields are hidden and the show-composed box stays visible.
    EXPECT_TRUE(PropsControl<QCheckBox>("CBCompiled")->isVisible());
    size->click();
    // Unfolding returns exactly the height measured before folding.
    EXPECT_EQ(Props().height(), full);
    EXPECT_EQ(gameName->text(), QStringLiteral("Doom"));
}

// Once shown and laid out, folding leaves only the caption and the "show composed" box, on
// the window system's window too, and unfolding brings the full window back.
TEST_F(ToolWindows, FoldedPropertiesWindowShrinksToItsCaption) {
    // Events are processed first so the window is laid out before its full size is taken.
    QApplication::processEvents();
    const QSize full = Props().size();
    auto* size = Props().findChild<QToolButton*>(QStringLiteral("SpeedButtonSize"));
    const auto* showCompiled = PropsControl<QCheckBox>("CBCompiled");
    size->click();
    QApplication::processEvents();
    // The box's lower-left corner is mapped up through its parents to give its bottom edge in the
    // properties window's coordinates.
    const int boxBottom = showCompiled->mapTo(&Props(), QPoint(0, showCompiled->height())).y();
    // The folded height may reach at most 6 pixels below the box, or 52 when the box sits higher.
    // A box ending at 40 allows up to 52; one ending at 60 allows 66.
    EXPECT_LE(Props().height(), std::max(52, boxBottom + 6));
    EXPECT_EQ(Props().width(), full.width());
    // The native window must shrink as well, not only the widget's own geometry.
    EXPECT_EQ(Props().windowHandle()->geometry().size(), Props().size());
    size->click();
    QApplication::processEvents();
    EXPECT_EQ(Props().size(), full);
}

TEST_F(ToolWindows, ClosingAToolWindowEndsTheProgramThroughTheMainWindow) {
    form.Action("ActionViewPreview")->trigger();
    // close() returns false when the close event is ignored, so the preview refuses to close on
    // its own.
    EXPECT_FALSE(form.Preview().close());  // refused while the program runs
    EXPECT_TRUE(form.Preview().isVisible());
    // Alt+F4 is sent as a key to the properties window, and the checks that follow show it ended
    // the program through the main window.
    QTest::keyClick(&Props(), Qt::Key_F4, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(Props().isVisible());
    QTest::keyClick(&form.Preview(), Qt::Key_Escape);
}

TEST_F(ToolWindows, EscapeHidesThePreview) {
    form.Action("ActionViewPreview")->trigger();
    ASSERT_TRUE(form.Preview().isVisible());
    QTest::keyClick(&form.Preview(), Qt::Key_Escape);
    EXPECT_FALSE(form.Preview().isVisible());
}

}  // namespace
}  // namespace kw
