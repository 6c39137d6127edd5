#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "app/CardPropertiesWindow.h"
#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "app/gameslist/GamesListWindow.h"
#include "app/gameslist/IdSearchWindow.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "app/widgets/FittingScrollArea.h"
#include "app/widgets/HelpWindow.h"
#include "app/widgets/WindowPlacement.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/wm/WmTestSupport.h"

namespace kw {
namespace {

QRect Area(const QWidget& window) {
    return window.screen()->availableGeometry();
}

QRect Frame(const QWidget& window) {
    return window.windowHandle()->frameGeometry();
}

std::string Describe(const QWidget& window) {
    const QRect f = Frame(window);
    const QRect a = Area(window);
    char text[200];
    std::snprintf(text, sizeof text, "frame %d,%d %dx%d (client %dx%d) in %d,%d %dx%d", f.x(),
                  f.y(), f.width(), f.height(), window.width(), window.height(), a.x(), a.y(),
                  a.width(), a.height());
    return window.windowTitle().toStdString() + ": " + text;
}

// Whether the screen has room for every window at its own size: then nothing scrolls.
bool Roomy(const QWidget& window) {
    return Area(window).height() >= 1000;
}

// Waits for the window manager to frame the shown window, then for the frame to settle inside
// the free area of the screen. Fields that scroll are never cut off at the side, and on a
// roomy screen show whole.
void ExpectOnScreen(QWidget& window) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << Describe(window);
    if (!window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        EXPECT_TRUE(test::WaitFor([&] { return HasFrame(window); })) << Describe(window);
    }
    EXPECT_TRUE(test::WaitFor([&] { return Area(window).contains(Frame(window)); }))
        << Describe(window);
    for (const FittingScrollArea* fields : window.findChildren<FittingScrollArea*>()) {
        EXPECT_GE(fields->viewport()->width(), fields->widget()->minimumSizeHint().width())
            << Describe(window);
        if (Roomy(window)) {
            EXPECT_EQ(fields->verticalScrollBar()->maximum(), 0) << Describe(window);
        }
    }
}

// Runs the command and checks the modal dialog it opens, then closes that dialog.
void ExpectModalOnScreen(const std::function<void()>& command) {
    test::Driver driver([] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return false;
        }
        ExpectOnScreen(*modal);
        modal->close();
        return true;
    });
    command();
    EXPECT_TRUE(driver.Done()) << "no dialog came up";
}

}  // namespace

// Every window and dialog the program shows, opened as the user opens it, has its frame inside
// the free area of the screen: at scale 1 and, run again with QT_SCALE_FACTOR=2, on a screen
// of 800 x 500 logical pixels.
class ScreenFit : public test::GuiTest {
protected:
    void Start() {
        form = std::make_unique<MainWindow>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        if (qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2")) {
            ASSERT_EQ(form->screen()->geometry().size(), QSize(800, 500)) << "no scale 2";
        }
    }
    void Close() {
        form->close();
        form.reset();
    }

    std::unique_ptr<MainWindow> form;
};

TEST_F(ScreenFit, EveryWindowAndDialogLiesOnTheScreen) {
    InitHelpDir(test::DataDir().parent_path().parent_path() / "resources" / "help");
    Start();
    MainWindow& main = *form;
    main.OpenPicture(test::WritePicture(dir, "photo.bmp", 300, 200));
    GalleryWindow& gallery = main.GalleryForm();
    const auto action = [&main](const char* name) {
        return [&main, name] { main.Action(name)->trigger(); };
    };
    // The gallery's commands run while it is the active window.
    const auto galleryAction = [&gallery](const char* name) {
        return [&gallery, name] {
            gallery.activateWindow();
            ASSERT_TRUE(test::WaitFor([&] { return gallery.isActiveWindow(); }));
            gallery.Action(name)->trigger();
        };
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        QWidget* window;  // none for a modal dialog, closed again
    };
    CardPropertiesWindow& properties = main.CardProperties();
    const Case cases[] = {
        {"main window", [] {}, &main},
        {"card properties", [] {}, &properties},
        // Unfolded with its caption at the bottom of the screen, it would grow off it.
        {"card properties unfolded low",
         [&] {
             properties.SetCompact(true);
             PlaceOnScreen(properties, {0, Area(properties).bottom()});
             properties.SetCompact(false);
         },
         &properties},
        {"preview", action("ActionViewPreview"), &main.Preview()},
        {"open picture", action("ActionOpenPicture"), nullptr},
        {"save card", action("ActionSaveCard"), nullptr},
        {"resize", action("ActionPictureResize"), nullptr},
        {"brightness", action("ActionPictureBrCn"), nullptr},
        {"filter value", action("ActionFilterGaussianBlur"), nullptr},
        {"properties", action("ActionProperties"), nullptr},
        {"about", action("ActionAbout"), nullptr},
        {"games list", [&] { emit properties.SearchIdRequested(); }, nullptr},
        {"help", action("ActionHelp"), main.Help()},
        {"gallery",
         [&] {
             main.Action("ActionGalleryAdd")->trigger();
             main.Action("ActionGalleryOpen")->trigger();
         },
         &gallery},
        {"gallery params", galleryAction("ActionSetParams"), nullptr},
        {"gallery card",
         [&] {
             QTest::mouseClick(gallery.PlaceImage(0), Qt::LeftButton, {}, {60, 80});
             galleryAction("ActionCardParams")();
         },
         nullptr},
        {"gallery description", galleryAction("ActionNotes"), nullptr},
        {"question box", galleryAction("ActionNew"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.window != nullptr) {
            c.open();
            ExpectOnScreen(*c.window);
        } else {
            ExpectModalOnScreen(c.open);
        }
    }
    IdSearchOptions options;
    options.BaseUrl = test::LoopbackHttpServer::RefusedUrl("/games/");
    IdSearchWindow search(&main.GamesList(), options, {1});
    search.show();
    ExpectOnScreen(search);
}

// A place saved off every screen (a screen no longer there, another scale) comes back onto
// the nearest screen, as near to it as the window fits; the place then saved stays the same
// over restarts.
TEST_F(ScreenFit, SavedPlacesOffEveryScreenComeBackToTheNearestPlace) {
    std::ofstream(SettingsFile()) << "[Window]\nLeft=5000\nTop=60\nWidth=500\nHeight=300\n"
                                     "[Gallery]\nVisible=1\nLeft=-4000\nTop=4000\nWidth=400\n"
                                     "Height=250\n[Properties]\nFormLeft=-3000\nFormTop=10\n";
    Start();
    const QRect area = Area(*form);
    GalleryWindow& gallery = form->GalleryForm();
    CardPropertiesWindow& properties = form->CardProperties();
    for (QWidget* window : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(&gallery),
                            static_cast<QWidget*>(&properties)}) {
        ExpectOnScreen(*window);
    }
    // Off to the right, to the left and below, to the left: each against that edge.
    EXPECT_EQ(Frame(*form).right(), area.right()) << Describe(*form);
    EXPECT_EQ(Frame(*form).top(), 60) << Describe(*form);
    EXPECT_EQ(Frame(gallery).left(), area.left()) << Describe(gallery);
    EXPECT_EQ(Frame(gallery).bottom(), area.bottom()) << Describe(gallery);
    EXPECT_EQ(Frame(properties).topLeft(), QPoint(area.left(), 10)) << Describe(properties);

    namespace keys = settings;
    const auto saved = [this] {
        const IniDocument ini = IniFile(SettingsFile()).Load();
        return std::vector<int>{
            keys::Read(ini, keys::Window::Left, -1),  keys::Read(ini, keys::Window::Top, -1),
            keys::Read(ini, keys::Gallery::Left, -1), keys::Read(ini, keys::Gallery::Top, -1),
            keys::Read(ini, keys::Window::Width),     keys::Read(ini, keys::Window::Height),
            keys::Read(ini, keys::Gallery::Width),    keys::Read(ini, keys::Gallery::Height)};
    };
    const std::vector<int> shown{Frame(*form).left(),  Frame(*form).top(), Frame(gallery).left(),
                                 Frame(gallery).top(), form->width(),      form->height(),
                                 gallery.width(),      gallery.height()};
    Close();
    const std::vector<int> first = saved();
    EXPECT_EQ(first, shown);
    // Frame places and inner sizes kept apart: no caption's height gained or lost per start.
    for (int restart = 0; restart < 8; ++restart) {
        Start();
        ExpectOnScreen(form->GalleryForm());
        Close();
        EXPECT_EQ(saved(), first) << "restart " << restart;
    }
}

}  // namespace kw
