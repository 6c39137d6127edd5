#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "app/CardPropertiesWindow.h"
#include "app/CardWidget.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "codecs/BmpCodec.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

class ToolWindows : public test::GuiTest {
protected:
    void SetUp() override {
        WriteBmpFile(dir / "photo.bmp", Bitmap24(300, 200));
        form.show();
        form.OpenPicture(QString::fromStdString((dir / "photo.bmp").string()));
        QApplication::processEvents();
    }
    CardPropertiesWindow& Props() { return form.CardProperties(); }
    template <typename Control>
    Control* PropsControl(const char* name) {
        return Props().findChild<Control*>(QString::fromLatin1(name));
    }
    const CardComposer& Composer() { return form.Card().Composer(); }

    MainWindow form;
};

TEST_F(ToolWindows, CtrlClickRegionsOnTheCardAndInThePreview) {
    struct Case {
        QPoint point;
        bool CardAttributes::*light;
    };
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
    EXPECT_EQ(gameName->cursorPosition(), 2);
    EXPECT_TRUE(gameName->isUndoAvailable());
}

TEST_F(ToolWindows, CodeFieldsTakeOnlyDigitsAndCapitals) {
    auto* setName = PropsControl<QLineEdit>("EditSetName");
    setName->setFocus();
    QTest::keyClicks(setName, QStringLiteral("ab-1"));
    EXPECT_EQ(setName->text(), QStringLiteral("AB1"));
    EXPECT_EQ(Composer().SetName(), "AB1");
    auto* gameNumber = PropsControl<QLineEdit>("EditGameNumber");
    gameNumber->clear();
    gameNumber->insert(QStringLiteral("x y"));  // as a paste would
    EXPECT_EQ(gameNumber->text(), QStringLiteral("XY"));
    EXPECT_EQ(Composer().GameNumber(), "XY");
    auto* cardNumber = PropsControl<QSpinBox>("SpinEditCardNumber");
    cardNumber->setValue(150);
    EXPECT_EQ(cardNumber->value(), 99);
    EXPECT_EQ(Composer().CardNumber(), 99);
    PropsControl<QLineEdit>("EditGameName1")->insert(QStringLiteral("Ёж"));
    EXPECT_EQ(Composer().GameName(), "\xA8\xE6");
}

TEST_F(ToolWindows, CompactLayoutKeepsTheValues) {
    auto* gameName = PropsControl<QLineEdit>("EditGameName1");
    gameName->setText(QStringLiteral("Doom"));
    auto* size = Props().findChild<QToolButton*>(QStringLiteral("SpeedButtonSize"));
    ASSERT_NE(size, nullptr);
    size->click();
    EXPECT_TRUE(Props().Compact());
    EXPECT_EQ(Props().height(), 52);
    EXPECT_FALSE(gameName->isVisible());
    EXPECT_TRUE(PropsControl<QCheckBox>("CBCompiled")->isVisible());
    size->click();
    EXPECT_EQ(Props().height(), 445);
    EXPECT_EQ(gameName->text(), QStringLiteral("Doom"));
}

TEST_F(ToolWindows, ClosingAToolWindowEndsTheProgramThroughTheMainWindow) {
    form.Action("ActionViewPreview")->trigger();
    EXPECT_FALSE(form.Preview().close());  // refused while the program runs
    EXPECT_TRUE(form.Preview().isVisible());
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
