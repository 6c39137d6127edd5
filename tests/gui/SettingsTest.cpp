/*
 * Drives the main window through whole program runs against the settings file the test::GuiTest
 * fixture provides through SettingsFile(). Each scope that builds a MainWindow, shows it and
 * closes it stands for one run, so a later MainWindow in the same test sees what the earlier one
 * wrote back. The tests cover the defaults on a first run, values restored on a restart, reports
 * for files that cannot be read, clamping of stored sizes and places to the screen, the history
 * budget taken from the file, and the end of the program when no file can be created. Boxes shown
 * at start are answered through test::OnNextModal, which is set up before the window is built.
 */
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSlider>
#include <QWindow>

#include "app/CardPropertiesWindow.h"
#include "app/CardWidget.h"
#include "app/gallery/GalleryWindow.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "app/widgets/SaveJpegDialog.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

using Settings = test::GuiTest;

TEST_F(Settings, FirstRunOpensCentredAndLeavesTheFileBehind) {
    // The fixture must start with no settings file; otherwise the 640x480 size and the centring
    // would come from a stored file rather than from the defaults.
    ASSERT_FALSE(std::filesystem::exists(SettingsFile()));
    {
        MainWindow form;
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.size(), QSize(640, 480));
        // The window as the user sees it, frame and all.
        const QRect screen = form.screen()->geometry();
        const QRect frame = form.frameGeometry();
        // Centring is measured on the frame. A screen 1920 wide and a frame 660 wide give x =
        // (1920 - 660) / 2 = 630, and integer division drops the half pixel of an odd difference.
        EXPECT_EQ(frame.x(), (screen.width() - frame.width()) / 2);
        EXPECT_EQ(frame.y(), (screen.height() - frame.height()) / 2);
        // The file already exists while the window is still open, so it is written at start-up and
        // not only at close.
        EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
        EXPECT_EQ(form.SaveDialog().Quality(), 70);  // no file when the dialog was made
        form.close();
    }
    // The file is read after the scope ends, so everything written at close and at destruction is
    // included.
    const IniFile ini(SettingsFile());
    EXPECT_EQ(settings::Read(ini, settings::Window::Width), 640);
    EXPECT_EQ(ini.ReadString("Properties", "GameNumber", ""), "NA");
    EXPECT_EQ(settings::Read(ini, settings::Jpeg::Compression), 70);
}

TEST_F(Settings, ARestartRestoresWhatTheLastRunLeft) {
    // The picture is written before the first run so that the second run can open the same file.
    const QString picture = test::WritePicture(dir, "photo.bmp", 300, 200);
    {
        MainWindow form;
        form.show();
        QApplication::processEvents();
        form.resize(700, 500);
        form.move(30, 40);
        CardPropertiesWindow& p = form.CardProperties();
        CardAttributes a = p.Attributes();
        a.GameName = "\xA8\xE6\xE8\xEA";  // "Ёжик"
        a.SetName = "SET1";
        a.CardNumber = 7;
        a.FrameLight = true;
        a.CardType = CardKind::Unique;
        a.GameNumber = "4711";
        // a is a value copy, so the edits above only reach the properties window when
        // ShowAttributes hands them back.
        p.ShowAttributes(a);
        p.SetCompact(true);
        p.move(15, 25);
        // Switching templates once is what makes TemplateIndex read 1 after the restart.
        form.Action("ActionSwitchTemplates")->trigger();
        form.OpenPicture(picture);
        QApplication::processEvents();
        // Showing the preview marks it as wanted; the second run only shows it again once a
        // picture is opened, which is checked at the end.
        form.Action("ActionViewPreview")->trigger();
        form.Preview().move(500, 60);
        // Settings() returns a reference here, so this assignment sets the quick-resize options
        // directly: not per cent, multiplier 7, bicubic filter.
        form.Quick().Settings() = {false, 7, ResizeMethod::Bicubic};
        form.SaveDialog().SetQuality(93);
        form.SaveDialog().SetComment(QStringLiteral("Комментарий"));
        form.close();
    }
    // This second MainWindow is a fresh run that reads what the first one wrote when it closed.
    MainWindow form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.size(), QSize(700, 500));
    EXPECT_EQ(form.pos(), QPoint(30, 40));
    const CardComposer& c = form.Card().Composer();
    EXPECT_EQ(c.GameName(), "\xA8\xE6\xE8\xEA");
    EXPECT_EQ(c.SetName(), "SET1");
    EXPECT_EQ(c.CardNumber(), 7);
    EXPECT_TRUE(c.FrameLight());
    EXPECT_EQ(c.CardType(), CardKind::Unique);
    // The card type is checked in both the composer and the properties window, so the two restored
    // copies must agree.
    EXPECT_EQ(form.CardProperties().Attributes().CardType, CardKind::Unique);
    EXPECT_EQ(c.GameNumber(), "4711");
    EXPECT_EQ(c.TemplateIndex(), 1);
    EXPECT_TRUE(form.CardProperties().Compact());
    EXPECT_EQ(form.CardProperties().pos(), QPoint(15, 25));
    EXPECT_EQ(form.Preview().pos(), QPoint(500, 60));
    EXPECT_EQ(form.Quick().Settings().PerCent, false);
    EXPECT_EQ(form.Quick().Settings().Multiplier, 7);
    EXPECT_EQ(form.Quick().Settings().Filter, ResizeMethod::Bicubic);
    EXPECT_EQ(form.SaveDialog().Quality(), 93);
    EXPECT_EQ(form.SaveDialog().Comment(), QStringLiteral("Комментарий"));
    // The preview was wanted: it comes back with the first picture that fits.
    form.OpenPicture(picture);
    QApplication::processEvents();
    EXPECT_TRUE(form.Preview().isVisible());
}

// A settings file that cannot be read is said once, on standard error and in one box; the
// program runs with the defaults and leaves the file as it was, whatever happens at exit.
// Numbers out of range are held to their range and named on standard error.
TEST_F(Settings, AnUnreadableFileIsReportedOnceAndLeftAlone) {
    // Each case builds one kind of bad file, gives a fragment expected on standard error, and says
    // how many boxes should appear. A count of zero marks the one case whose file is read, with
    // one value clamped.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* said;
        int boxes;
    };
    const auto file = SettingsFile();
    const Case cases[] = {
        {"folder",
         [&] {
             // A directory that holds a file stands where the settings file should be. After the
             // run it must still be a directory.
             std::filesystem::create_directory(file);
             std::ofstream(file / "inside.txt") << "kept";
         },
         "не является обычным файлом", 1},
        {"too large",
         [&] {
             std::ofstream out(file);
             // kMaxBytes filler semicolons on top of the valid header push the size past the
             // limit, whatever that limit is.
             out << "[Window]\nWidth=700\n" << std::string(IniFile::kMaxBytes, ';');
         },
         "слишком велик", 1},
        {"a picture",
         [&] {
             // Binary content with zero bytes inside, followed by text that would otherwise be
             // valid. Subtracting one from sizeof drops the array's terminating zero, and the
             // length-taking string constructor keeps the zeros inside.
             const char jpeg[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\n[Window]\nWidth=700\n";
             std::ofstream(file, std::ios::binary) << std::string(jpeg, sizeof jpeg - 1);
         },
         "нулевые байты", 1},
        {"text without sections", [&] { std::ofstream(file) << "Width=700\nZone=8\n"; },
         "ни одного раздела", 1},
        {"out of range",
         [&] { std::ofstream(file) << "[Snap]\nZone=70000\n[Window]\nWidth=700\n"; },
         "[Snap] Zone=70000 вне пределов 0..48, взято 48", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all clears whatever the previous case left, file or folder, before the next case
        // is made.
        std::filesystem::remove_all(file);
        c.make();
        // The modification time taken here shows, after the run, whether a rejected file was
        // written to.
        const auto stamp = std::filesystem::last_write_time(file);
        int boxes = 0;
        // The handler is set before MainWindow is built, because the box appears during start-up.
        // It counts each box and accepts it so the run can go on.
        if (c.boxes > 0) {
            test::OnNextModal([&boxes](QWidget* box) {
                ++boxes;
                EXPECT_EQ(box->objectName(), QStringLiteral("SettingsUnreadableBox"));
                qobject_cast<QMessageBox*>(box)->accept();
            });
        }
        // Standard error is captured over the whole run, close included, so a second report at
        // exit would also be caught.
        testing::internal::CaptureStderr();
        {
            MainWindow form;
            form.show();
            QApplication::processEvents();
            // With a box the defaults apply: width 640 and snap zone 16. Without one the file is
            // used: Width=700, and Zone is clamped from 70000 to 48.
            EXPECT_EQ(form.width(), c.boxes == 0 ? 700 : 640);
            EXPECT_EQ(form.SnapZone(), c.boxes == 0 ? 48 : 16);
            form.close();
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The first and last occurrences sit at the same position only when the message appears
        // exactly once.
        EXPECT_EQ(said.find(c.said), said.rfind(c.said)) << said;
        EXPECT_EQ(boxes, c.boxes);
        // Only rejected files are checked for being left alone: the timestamp must be unchanged,
        // and the folder case must still be a directory while the others are not.
        if (c.boxes > 0) {
            EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
            EXPECT_EQ(std::filesystem::is_directory(file), std::string(c.name) == "folder");
        }
    }
}

// Sizes and places from the file are held to the screen's free area: a width of 100000 used to
// give a window 32767 pixels wide, and a place far off left a window out of reach.
TEST_F(Settings, StoredSizesAndPlacesStayOnTheScreen) {
    // Every stored value lies far outside any screen, so each of the four windows must be clamped:
    // too wide, too tall, or placed off each side.
    std::ofstream(SettingsFile()) << "[Window]\nWidth=100000\nHeight=90\nLeft=-5000\nTop=3000\n"
                                     "[Gallery]\nWidth=200\nHeight=100000\nLeft=99999\nTop=-9\n"
                                     "[Preview]\nLeft=100000\nTop=100000\n"
                                     "[Properties]\nFormLeft=-100000\nFormTop=-100000\n";
    MainWindow form;
    form.show();
    QApplication::processEvents();
    // availableGeometry leaves out areas the desktop reserves, and this is the area every window
    // must fit inside.
    const QRect area = form.screen()->availableGeometry();
    struct Placed {
        const char* name;
        const QWidget& window;
    };
    for (const Placed& w :
         {Placed{"main", form}, Placed{"gallery", form.GalleryForm()},
          Placed{"preview", form.Preview()}, Placed{"properties", form.CardProperties()}}) {
        const QRect frame = w.window.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << w.name << " " << frame.x() << "," << frame.y() << " "
                                          << frame.width() << "x" << frame.height();
    }
    const QRect frame = form.frameGeometry();
    EXPECT_EQ(frame.width(), area.width());
    // Width=100000 is cut to the area's width, Left=-5000 puts the frame at the area's left edge,
    // and Top=3000 puts it at the bottom. QRect::bottom is inclusive, hence the + 1 before
    // subtracting the frame height.
    EXPECT_EQ(frame.topLeft(), QPoint(area.x(), area.bottom() + 1 - frame.height()));
    // The gallery's Height=100000 is cut so that the client height plus the native frame's top and
    // bottom margins fills the area's height exactly.
    const QMargins galleryFrame = form.GalleryForm().windowHandle()->frameMargins();
    EXPECT_EQ(form.GalleryForm().height() + galleryFrame.top() + galleryFrame.bottom(),
              area.height());
    form.close();
}

// A budget of 1 MiB holds the current picture of 1.4 MB and one step back, no more; without the
// key every step of so small a picture is kept. The key goes back to the file as it was.
TEST_F(Settings, TheHistoryBudgetComesFromTheFile) {
    // 800 x 600 pixels at 3 bytes each is 1,440,000 bytes, the 1.4 MB picture that the 1 MiB
    // budget is measured against.
    const QString picture = test::WritePicture(dir, "photo.bmp", 800, 600);
    // Budget "1" keeps 2 states; with "0" all 4 are kept, the original plus one after each of the
    // three inversions.
    for (const auto& [stored, kept] : {std::pair{"1", 2}, std::pair{"0", 4}}) {
        IniFile(SettingsFile()).WriteString("Scale", "HistoryBudget", stored);
        {
            MainWindow form;
            form.show();
            QApplication::processEvents();
            form.OpenPicture(picture);
            for (int n = 0; n < 3; ++n) {
                form.Action("ActionPictureInvert")->trigger();
            }
            EXPECT_EQ(form.History().HistoryCount(), kept) << stored;
            form.close();
        }
        // After each run the stored string must read back unchanged, so the program never replaces
        // the key with a value of its own.
        EXPECT_EQ(IniFile(SettingsFile()).ReadString("Scale", "HistoryBudget", ""), stored);
    }
}

TEST_F(Settings, AFileThatCannotBeCreatedEndsTheProgram) {
    // A file where the settings folder should be: nothing can be created under it.
    { std::ofstream(dir / "blocked") << "x"; }
    // The settings path lies under a regular file, so its folder cannot be created.
    InitSettingsPath(dir / "blocked" / "Kardwerk.ini");
    QString shown;
    // The handler records the message text and accepts the box so that start-up can run to its
    // end.
    test::OnNextModal([&shown](QWidget* box) {
        shown = qobject_cast<QMessageBox*>(box)->text();
        qobject_cast<QMessageBox*>(box)->accept();
    });
    MainWindow form;
    form.show();
    QApplication::processEvents();
    // A second round of event processing runs anything queued while the box was open.
    QApplication::processEvents();
    EXPECT_EQ(shown,
              QStringLiteral("Невозможно создать файл настроек!\nЗавершение работы приложения."));
    EXPECT_TRUE(form.SettingsFailed());
    // The window is hidden by the failure itself; the test never calls close().
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace kw
