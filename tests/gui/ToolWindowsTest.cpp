#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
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
    const CardComposer& Compiler() { return form.Card().Composer(); }

    MainWindow form;
};

TEST_F(ToolWindows, CtrlClickRegionsOnTheCardAndInThePreview) {
    struct Case {
        QPoint point;
        QCheckBox* CardPropertiesWindow::*box;
    };
    const Case cases[] = {{{60, 5}, &CardPropertiesWindow::CBLightHeader},
                          {{30, 163}, &CardPropertiesWindow::CBLightSetName},
                          {{100, 163}, &CardPropertiesWindow::CBLightCardNumber},
                          {{3, 80}, &CardPropertiesWindow::CBLightFrame}};
    for (const Case& c : cases) {
        QCheckBox* box = Props().*c.box;
        const bool before = box->isChecked();
        QTest::mouseClick(&form.Card(), Qt::LeftButton, Qt::ControlModifier, c.point);
        QApplication::processEvents();
        EXPECT_NE(box->isChecked(), before) << c.point.x() << "," << c.point.y();
        QTest::mouseClick(form.Preview().ImagePreview(), Qt::LeftButton, Qt::ControlModifier,
                          c.point);
        QApplication::processEvents();
        EXPECT_EQ(box->isChecked(), before) << "preview " << c.point.x() << "," << c.point.y();
    }
    EXPECT_TRUE(Compiler().CaptionLight() == Props().CBLightHeader->isChecked());
    // The picture window cycles the card type.
    QTest::mouseClick(&form.Card(), Qt::LeftButton, Qt::ControlModifier, {60, 80});
    EXPECT_EQ(Compiler().CardType(), CardKind::Rare);
    QTest::mouseClick(&form.Card(), Qt::LeftButton, Qt::ControlModifier, {60, 80});
    QTest::mouseClick(&form.Card(), Qt::LeftButton, Qt::ControlModifier, {60, 80});
    EXPECT_TRUE(Props().RBCommon->isChecked());
    EXPECT_EQ(Compiler().CardType(), CardKind::Common);
}

TEST_F(ToolWindows, CodeFieldsTakeOnlyDigitsAndCapitals) {
    Props().EditSetName->setFocus();
    QTest::keyClicks(Props().EditSetName, QStringLiteral("ab-1"));
    EXPECT_EQ(Props().EditSetName->text(), QStringLiteral("AB1"));
    EXPECT_EQ(Compiler().SetName(), "AB1");
    Props().EditGameNumber->clear();
    Props().EditGameNumber->insert(QStringLiteral("x y"));  // as a paste would
    EXPECT_EQ(Props().EditGameNumber->text(), QStringLiteral("XY"));
    EXPECT_EQ(Compiler().GameNumber(), "XY");
    Props().SpinEditCardNumber->setValue(150);
    EXPECT_EQ(Props().SpinEditCardNumber->value(), 99);
    EXPECT_EQ(Compiler().CardNumber(), 99);
    Props().EditGameName1->insert(QStringLiteral("Ёж"));
    EXPECT_EQ(Compiler().GameName(), "\xA8\xE6");
}

TEST_F(ToolWindows, CompactLayoutKeepsTheValues) {
    Props().EditGameName1->setText(QStringLiteral("Doom"));
    auto* size = Props().findChild<QToolButton*>(QStringLiteral("SpeedButtonSize"));
    ASSERT_NE(size, nullptr);
    size->click();
    EXPECT_TRUE(Props().Shrinked());
    EXPECT_EQ(Props().height(), 52);
    EXPECT_FALSE(Props().EditGameName1->isVisible());
    EXPECT_TRUE(Props().CBCompiled->isVisible());
    size->click();
    EXPECT_EQ(Props().height(), 445);
    EXPECT_EQ(Props().EditGameName1->text(), QStringLiteral("Doom"));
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
