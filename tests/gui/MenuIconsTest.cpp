/*
 * Checks that every plain command in the menus of the main and gallery windows shows an icon, and
 * that an icon from StyleIcon draws exactly as the style's own standard icon. CollectWithoutIcon
 * walks a menu and its submenus, recursing through any action that owns a menu, and lists each
 * icon-less command as "menu → command". WithoutIcon starts only from menus parented to the window
 * itself or to a menu bar, and leaves deeper menus to the recursion. The tests compare the joined
 * list with an empty string so that a failure prints the missing commands.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/gallery/GalleryWindow.h"
#include "app/MainWindow.h"
#include "app/widgets/StyleIcon.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// The commands of a menu and its submenus that show no icon; a check mark stands in for one.
void CollectWithoutIcon(const QMenu& menu, QStringList& missing) {
    for (const QAction* action : menu.actions()) {
        if (action->menu() != nullptr) {
            CollectWithoutIcon(*action->menu(), missing);
        } else if (!action->isSeparator() && !action->isCheckable() && action->icon().isNull()) {
            missing << menu.title() + QStringLiteral(" → ") + action->text();
        }
    }
}

QStringList WithoutIcon(const QWidget& window) {
    QStringList missing;
    for (const QMenu* menu : window.findChildren<QMenu*>()) {
        // Menus parented elsewhere, such as to another menu, are not start points here.
        if (menu->parentWidget() == &window || qobject_cast<QMenuBar*>(menu->parentWidget())) {
            CollectWithoutIcon(*menu, missing);
        }
    }
    return missing;
}

class MenuIconsTest : public test::GuiTest {};

TEST_F(MenuIconsTest, EveryCommandInTheMenusOfBothWindowsShowsAnIcon) {
    const auto form = std::make_unique<MainWindow>();
    // Compared as a string with "" so that a failure shows which commands lack icons.
    EXPECT_EQ(WithoutIcon(*form).join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_EQ(WithoutIcon(form->GalleryForm()).join(QStringLiteral("; ")).toStdString(), "");
}

// An icon made when first drawn draws as the style's own, at every size and in every mode.
TEST_F(MenuIconsTest, ADeferredIconDrawsAsTheStylesOwn) {
    const QStyle& style = *QApplication::style();
    for (const QStyle::StandardPixmap standard :
         {QStyle::SP_DialogOkButton, QStyle::SP_DirOpenIcon, QStyle::SP_ArrowBack}) {
        // A theme name that exists nowhere forces StyleIcon onto the style's pixmap.
        const QIcon deferred = StyleIcon(standard, style, QStringLiteral("no-such-theme-icon"));
        const QIcon own = style.standardIcon(standard);
        EXPECT_FALSE(deferred.isNull());
        EXPECT_EQ(deferred.availableSizes(), own.availableSizes());
        for (const int size : {16, 22, 32}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                // Compared as images at 16, 22 and 32 pixels, normal and disabled, so any
                // difference in the drawn result fails.
                EXPECT_EQ(deferred.pixmap(size, mode).toImage(), own.pixmap(size, mode).toImage())
                    << standard << " at " << size;
            }
        }
    }
}

}  // namespace
}  // namespace kw
