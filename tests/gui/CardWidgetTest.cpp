#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include "app/CardWidget.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// A card over a picture at its parent's corner, as the main window sets it up.
class CardWidgetTest : public ::testing::Test {
protected:
    CardWidgetTest() {
        card.SetImageSource(&source);
        card.SetPictureBounds({0, 0, 300, 200});
        QApplication::processEvents();
        composed.clear();
    }
    // The notices that arrived once the current command is over.
    qsizetype Composed() {
        QApplication::processEvents();
        return composed.count();
    }

    Bitmap24 picture = test::Gradient(300, 200);
    PictureSource source{&picture, 0, 0};
    QWidget parent;
    CardWidget card{&parent};
    QSignalSpy composed{&card, &CardWidget::CardComposed};
};

TEST_F(CardWidgetTest, ACardThatChangedIsComposedAndTheNoticeIsPosted) {
    card.ChangeAttributes([](CardComposer& c) { c.SetCaptionLight(true); });
    EXPECT_EQ(composed.count(), 0);  // not during the command
    EXPECT_EQ(Composed(), 1);
    EXPECT_FALSE(card.Composer().Outdated());
    // An unchanged value, and the game number that only names the file, compose nothing.
    card.ChangeAttributes([](CardComposer& c) { c.SetCaptionLight(true); });
    card.ChangeAttributes([](CardComposer& c) { c.SetGameNumber("4711"); });
    EXPECT_EQ(Composed(), 1);

    card.MoveCardBy(5, 7);
    EXPECT_EQ(card.pos(), QPoint(5, 7));
    EXPECT_EQ(card.Composer().BitmapSource().Row(0)[0], 5);
    EXPECT_EQ(card.Composer().BitmapSource().Row(0)[1], 7);
    EXPECT_EQ(Composed(), 2);
}

TEST_F(CardWidgetTest, ASuspendedCardIsNeitherComposedNorMoved) {
    card.BeginUpdate();
    card.ChangeAttributes([](CardComposer& c) { c.SetCaptionLight(true); });
    card.MoveCardTo(30, 30);
    card.MoveCardBy(30, 30);
    card.Recompose();
    EXPECT_EQ(Composed(), 0);
    EXPECT_EQ(card.Placement().Left(), 0);
    EXPECT_EQ(card.pos(), QPoint(0, 0));
    EXPECT_TRUE(card.Composer().Outdated());
    card.EndUpdate();
    card.Recompose();
    EXPECT_EQ(Composed(), 1);
    EXPECT_FALSE(card.Composer().Outdated());
}

}  // namespace
}  // namespace kw
