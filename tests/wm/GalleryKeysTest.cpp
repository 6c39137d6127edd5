#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "tests/wm/WmTestSupport.h"

namespace kw {
namespace {

// The gallery window's keys after its menus were used with the mouse.
class GalleryKeysTest : public test::GuiTest {
protected:
    GalleryKeysTest() {
        gallery.resize(674, 498);
        gallery.show();
    }
    QMenu* FileMenu() const { return gallery.menuBar()->actions().constFirst()->menu(); }
    QPoint FileMenuTitle() const {
        const QMenuBar* bar = gallery.menuBar();
        return bar->mapToGlobal(bar->actionGeometry(bar->actions().constFirst()).center());
    }

    GalleryWindow gallery{nullptr, [](std::string_view, bool) { return std::string(); }};
};

TEST_F(GalleryKeysTest, TheGridHasTheKeysAgainOnceAMenuClosed) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gallery));
    // Closed by a second click on its title, by a click on the grid beside the menu and by
    // Escape.
    const std::function<void()> closers[] = {
        [&] { test::ClickAt(FileMenuTitle()); },
        [&] { test::ClickOn(*gallery.PlaceImage(4)); },
        [&] { test::PressKeys({QStringLiteral("Escape")}); },
    };
    for (const auto& close : closers) {
        test::ClickAt(FileMenuTitle());
        ASSERT_TRUE(test::WaitFor([&] { return FileMenu()->isVisible(); }));
        close();
        ASSERT_TRUE(test::WaitFor([&] { return !FileMenu()->isVisible(); }));
        QTest::qWait(100);

        const int before = gallery.CurrentPlace();
        test::PressKeys({QStringLiteral("Down")});
        EXPECT_TRUE(test::WaitFor([&] { return gallery.CurrentPlace() != before; }))
            << "Down did not reach the grid";
        if (FileMenu()->isVisible()) {
            FileMenu()->hide();
            FAIL() << "Down opened the menu";
        }
    }
    test::PressKeys({QStringLiteral("Escape")});
    EXPECT_TRUE(test::WaitFor([&] { return !gallery.isVisible(); })) << "Escape kept the gallery";
}

// Real keyboards give Ctrl with the keypad's signs, or Ctrl+Shift+"=", as keys that the zoom's
// own shortcuts do not name.
TEST_F(GalleryKeysTest, TheKeypadAndTheShiftedPlusZoomTheGrid) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gallery));
    const std::pair<const char*, int> presses[] = {
        {"ctrl+equal", 2}, {"ctrl+KP_Add", 3},      {"ctrl+shift+equal", 4},
        {"ctrl+minus", 3}, {"ctrl+KP_Subtract", 2}, {"ctrl+0", 1},
    };
    for (const auto& [keys, zoom] : presses) {
        test::PressKeys({QString::fromLatin1(keys)});
        EXPECT_TRUE(test::WaitFor([&] { return gallery.Zoom() == zoom; }))
            << keys << " left the zoom at " << gallery.Zoom();
    }
}

}  // namespace
}  // namespace kw
