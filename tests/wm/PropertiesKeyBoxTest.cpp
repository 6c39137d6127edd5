/*
 * Opens the properties dialog from the main window and, through a Driver state machine, works the
 * shortcut page. It clicks the new-key box, types Ctrl+O, and records the note naming the command
 * that already holds that key. The first Escape must clear the box while the dialog stays open
 * with the focus on the shortcut list; the second Escape must close the dialog. ShownProperties
 * finds the visible dialog among the top-level windows.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTabWidget>

#include "app/MainWindow.h"
#include "app/properties/PropertiesDialog.h"
#include "app/properties/ShortcutListPage.h"
#include "app/widgets/HotKeyEdit.h"
#include "tests/wm/WmTestSupport.h"

namespace kw {
namespace {

PropertiesDialog* ShownProperties() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<PropertiesDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

class PropertiesKeyBoxTest : public test::GuiTest {};

// Keys pressed through the X server into the new-key box: a combination another command holds
// is named, Esc leaves the box without closing the dialog, and the next Esc closes it.
TEST_F(PropertiesKeyBoxTest, EscInTheNewKeyBoxLeavesItAndTheNextEscCancelsTheDialog) {
    MainWindow form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    enum class Step { Open, Pressed, Left, Closing } step = Step::Open;
    QString note;
    bool openAfterEsc = false;
    bool listFocused = false;
    test::Driver driver([&] {
        PropertiesDialog* dialog = ShownProperties();
        // Each step waits for the dialog to be active, since the keys go to whichever window has
        // the focus.
        if (dialog == nullptr || !dialog->isActiveWindow()) {
            return false;
        }
        ShortcutListPage& page = dialog->ShortcutPage();
        switch (step) {
            case Step::Open:
                dialog->findChild<QTabWidget*>()->setCurrentWidget(&page);
                test::ClickOn(*page.NewKey());
                test::PressKeys({QStringLiteral("ctrl+o")});
                step = Step::Pressed;
                return false;
            case Step::Pressed:
                // Polls until the typed key shows in the box before reading the note.
                if (page.NewKey()->text() != QStringLiteral("Ctrl+O")) {
                    return false;
                }
                note = page.KeyNote()->text();
                test::PressKeys({QStringLiteral("Escape")});
                step = Step::Left;
                return false;
            case Step::Left:
                // The box emptied by Escape, with this step still being reached, shows that the
                // dialog stayed open.
                if (!page.NewKey()->text().isEmpty()) {
                    return false;
                }
                openAfterEsc = true;
                listFocused = QApplication::focusWidget() == page.List();
                test::PressKeys({QStringLiteral("Escape")});
                step = Step::Closing;
                // Finishing right after the second Escape is sent; the dialog's closing is checked
                // once the trigger returns.
                return true;
            case Step::Closing:
                return true;
        }
        return true;
    });
    form.Action("ActionProperties")->trigger();
    EXPECT_TRUE(driver.Done());
    // A timeout also sets done, so Done alone would not tell a real finish from the limit running
    // out.
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_TRUE(openAfterEsc) << "the first Esc closed the dialog";
    EXPECT_TRUE(listFocused);
    EXPECT_TRUE(
        note.startsWith(QStringLiteral("Ctrl+O уже назначена команде «Файл - Открыть "
                                       "изображение»")))
        << note.toStdString();
    // Only the second Escape can have closed the dialog, since the first one left it open.
    EXPECT_EQ(ShownProperties(), nullptr);
}

}  // namespace
}  // namespace kw
