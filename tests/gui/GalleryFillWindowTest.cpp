/*
 * Checks the gallery window's fill-from-folder command. A scripted dialog picks the pictures
 * folder through its browse button and sets the names option, and the tests then check the report,
 * the pictures in the free places, and undo. The fixture puts one card at place 0 and writes two
 * BMPs: one already of card size, and one wide photo that must be auto-framed and cropped with the
 * Box method the window is given. A second test cancels through the progress dialog and checks
 * that the gallery and its undo history are untouched.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "app/gallery/GalleryWindow.h"
#include "codecs/BmpCodec.h"
#include "editing/AutoFrame.h"
#include "tests/GalleryTestSupport.h"
#include "tests/gui/GalleryTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

std::string Title(std::string_view, bool) {
    return "Game";
}

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

class GalleryFillWindowTest : public test::GuiTest {
protected:
    GalleryFillWindowTest() {
        gallery.SetPrompts(prompts.Prompts());
        // The fixed Box method lets a test build the expected crop with the same method.
        gallery.SetResizeMethod([] { return ResizeMethod::Box; });
        test::PutCard(gallery.Model(), 0, "FIRST");
        gallery.Refresh();
        fs::create_directory(pictures);
        // 126×168 is taken as it is; 420×260 has to be framed and cropped.
        WriteBmpFile(pictures / "Exact.bmp", test::MakeCardPicture(126, 168, 5));
        WriteBmpFile(pictures / "Wide Photo.bmp", test::MakeCardPicture(420, 260, 6));
    }
    void SetUp() override { test::ShowActive(gallery); }

    // Answers the fill's dialog: the folder by its browse button, the names choice by its box.
    void FillFromFolder(bool names) {
        prompts.files.push_back({Q(pictures)});
        // Browse buttons take the queued folder choice; the dialog is accepted only if that put a
        // folder in the edit box.
        prompts.dialogWork.push_back([names](QDialog& dialog) {
            for (auto* button : dialog.findChildren<QPushButton*>()) {
                if (button->text().startsWith(QStringLiteral("Обзор"))) {
                    button->click();
                }
            }
            dialog.findChild<QCheckBox*>(QStringLiteral("CheckNamesFromFiles"))->setChecked(names);
            return !dialog.findChild<QLineEdit*>(QStringLiteral("EditFolder"))->text().isEmpty();
        });
        // The command runs in the active window.
        QApplication::setActiveWindow(&gallery);
        gallery.Action("ActionAddFromFolder")->trigger();
    }

    GalleryWindow gallery{nullptr, Title};
    test::ScriptedPrompts prompts;
    fs::path pictures = dir / "pictures";
};

TEST_F(GalleryFillWindowTest, AFolderFillsTheFreePlacesAsOneUndoStep) {
    FillFromFolder(true);

    ASSERT_FALSE(prompts.asked.empty());
    // Both pictures are added into free places; none is skipped or unreadable.
    EXPECT_EQ(prompts.asked.back().text,
              QStringLiteral("Добавлено: 2\nПропущено: 0\nНе прочитано: 0"));
    // The details map each file to its place, numbered from 1: place 2 shows as #03.
    EXPECT_TRUE(prompts.asked.back().details.contains(QStringLiteral("Wide Photo.bmp → #03")));
    EXPECT_EQ(prompts.dialogs.back(), FileChoice::PictureFolder);
    const Gallery& model = gallery.Model();
    EXPECT_TRUE(model.Place(1).Picture().SamePixels(test::MakeCardPicture(126, 168, 5)));
    // With names from files on, the game name is the file name without its extension.
    EXPECT_EQ(model.Place(1).Data().GameName(), "Exact");
    const Bitmap24 wide = ReadBmpFile(pictures / "Wide Photo.bmp");
    EXPECT_TRUE(model.Place(2).Picture().SamePixels(
        AutoFramedCrop(wide, FindAutoFrame(wide), ResizeMethod::Box)));
    EXPECT_TRUE(gallery.Changed());

    // The progress dialog took the activation; a command runs in the active window.
    QApplication::setActiveWindow(&gallery);
    QApplication::processEvents();
    // One undo takes both pictures away: only place 0 is used again, and the gallery counts as
    // unchanged.
    gallery.Action("ActionUndo")->trigger();
    EXPECT_EQ(model.LastUsedIndex(), 0);
    EXPECT_FALSE(gallery.Changed());
}

TEST_F(GalleryFillWindowTest, ACancelledFillLeavesTheGalleryAsItWas) {
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [this] {
        if (auto* progress = gallery.findChild<QProgressDialog*>()) {
            progress->cancel();
        }
    });
    cancel.start(0);
    FillFromFolder(false);
    cancel.stop();
    EXPECT_TRUE(prompts.LastText().contains(QStringLiteral("прервано")));
    // Only the first card remains, and with the undo command disabled, no step was recorded.
    EXPECT_EQ(gallery.Model().LastUsedIndex(), 0);
    EXPECT_FALSE(gallery.Changed());
    EXPECT_FALSE(gallery.Action("ActionUndo")->isEnabled());
}

}  // namespace
}  // namespace kw
