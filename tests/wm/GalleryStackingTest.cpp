/*
 * Checks, with real window-manager stacking and xdotool input, two things. First, the gallery
 * window stays above the main window when the main window is raised, and Ctrl+G brings it back
 * after it was minimised. Second, the games list opened from the card dialog stacks above that
 * dialog and gives it the focus back once closed. Id gives the top-level X window id that xdotool
 * takes, and ShownWindow finds a visible top-level of a given type. The second test steps through
 * a small state machine inside a Driver, since the card dialog and the list run their own event
 * loops.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "app/gallery/GalleryCardDialog.h"
#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "app/gameslist/GamesListWindow.h"
#include "app/MainWindow.h"
#include "tests/GalleryTestSupport.h"
#include "tests/wm/WmTestSupport.h"

namespace kw {
namespace {

QString Id(const QWidget& window) {
    // window() makes a child widget give its top-level's id.
    return QString::number(window.window()->winId());
}

template <typename Window>
Window* ShownWindow() {
    // Returns the first visible match in topLevelWidgets order, or null if none is shown.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

// The gallery window and its dialogs among the main window's windows, as Openbox stacks them.
class GalleryStackingTest : public test::GuiTest {
protected:
    void ShowBoth() {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // The gallery is opened through the main window's command, as the user opens it.
        form.Action("ActionGalleryOpen")->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Gallery()));
    }
    // Activates a window as a taskbar or a click on it does: through the window manager.
    static void Activate(const QWidget& window) {
        // --sync makes xdotool wait for the activation; WaitFor then waits until Qt sees it too.
        test::XTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), Id(window)});
        ASSERT_TRUE(test::WaitFor([&] { return window.isActiveWindow(); }));
    }
    GalleryWindow& Gallery() { return form.GalleryForm(); }

    std::unique_ptr<MainWindow> holder = std::make_unique<MainWindow>();
    MainWindow& form = *holder;
};

TEST_F(GalleryStackingTest, TheGalleryStaysAboveTheMainWindowAndOpenBringsItBack) {
    ShowBoth();
    // Raised as a click on it raises it.
    test::XTool({QStringLiteral("windowraise"), Id(form)});
    // 300 ms lets the window manager restack before its list is read.
    QTest::qWait(300);
    EXPECT_TRUE(test::StackedAbove(Gallery(), form)) << "the main window covered the gallery";

    // Minimised (as its title bar's button does), then opened again with the main window's key.
    Gallery().showMinimized();
    ASSERT_TRUE(test::WaitFor([&] { return Gallery().isMinimized(); }));
    Activate(form);
    // Activating the main window must not restore the gallery, so it is Ctrl+G below that brings
    // it back.
    ASSERT_TRUE(Gallery().isMinimized());
    // The keys reach the main window, which is active after Activate.
    test::PressKeys({QStringLiteral("ctrl+g")});
    EXPECT_TRUE(test::WaitFor([&] { return Gallery().isActiveWindow(); }))
        << "Ctrl+G left the gallery minimised";
    EXPECT_FALSE(Gallery().isMinimized());
    EXPECT_TRUE(test::StackedAbove(Gallery(), form));
}

TEST_F(GalleryStackingTest, TheGamesListOfTheCardDialogComesAboveItAndGivesTheFocusBack) {
    // One card at place 0, which the click below makes current so the card command has a card to
    // open.
    test::PutCard(Gallery().Model(), 0, "12");
    Gallery().Refresh();
    ShowBoth();
    test::ClickOn(*Gallery().PlaceImage(0));
    ASSERT_TRUE(test::WaitFor([&] { return Gallery().CurrentPlace() == 0; }));

    bool listAbove = false;
    bool focusBack = false;
    enum class Step { OpenList, CloseList, CloseDialog } step = Step::OpenList;
    test::Driver driver(
        [&] {
            auto* dialog = ShownWindow<GalleryCardDialog>();
            auto* list = ShownWindow<GamesListWindow>();
            switch (step) {
                case Step::OpenList:
                    if (dialog != nullptr && dialog->isActiveWindow()) {
                        // The list runs its own loop: opened from the events, not from this step.
                        auto* search =
                            dialog->findChild<QAction*>(QStringLiteral("ButtonSearchId"));
                        // The trigger is queued rather than called, so the list's own loop starts
                        // after this step returns. Called here, it would hold Tick inside the step
                        // with busy_ set, and no later step would run until the list closed.
                        QTimer::singleShot(0, search, &QAction::trigger);
                        step = Step::CloseList;
                    }
                    return false;
                case Step::CloseList:
                    if (list != nullptr && list->isActiveWindow()) {
                        // A click on the dialog raises it; the list must stay above it.
                        test::XTool({QStringLiteral("windowraise"), Id(*dialog)});
                        // Runs events for 300 ms so the raise is applied before the stacking order
                        // is read.
                        test::WaitFor([] { return false; }, std::chrono::milliseconds(300));
                        listAbove = test::StackedAbove(*list, *dialog);
                        test::PressKeys({QStringLiteral("Escape")});
                        step = Step::CloseDialog;
                    }
                    return false;
                case Step::CloseDialog:
                    // No list shown means Escape closed it; the dialog being active again shows
                    // the focus came back.
                    if (list == nullptr && dialog != nullptr && dialog->isActiveWindow()) {
                        focusBack = true;
                        test::PressKeys({QStringLiteral("Escape")});
                        return true;
                    }
                    return false;
            }
            return false;
        },
        std::chrono::seconds(30));
    Gallery().Action("ActionCardParams")->trigger();
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(listAbove) << "the games list opened under the card dialog";
    EXPECT_TRUE(focusBack) << "the card dialog did not get the focus back";
}

}  // namespace
}  // namespace kw
