/*
 * Drives the gallery window through the main window that owns it. The tests cover adding the
 * current card, handing commands between the two windows, modal showing, the save question on
 * close, settings kept across a new main window, a gallery named at start, and files dropped on
 * the main window. Each test builds one main window through the fixture. Most call Show first,
 * which gives the gallery its ScriptedPrompts answers before anything can ask. They then check the
 * model, the window titles and visibility.
 */
#include <fstream>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/CardWidget.h"
#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "app/MainWindow.h"
#include "base/Cp1251.h"
#include "gallery/Gallery.h"
#include "settings/IniFile.h"
#include "tests/gui/GalleryTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// The gallery window as the main window owns it.
class GalleryInMainWindow : public test::GuiTest {
protected:
    // The prompts are set before the window shows, so any question the gallery asks through them
    // is answered from the script and recorded.
    void Show() {
        form.GalleryForm().SetPrompts(prompts.Prompts());
        form.show();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
    }
    // Waits for the background catalogue load (and whatever follows it).
    void WaitForCatalogue() {
        // Polls at most 100 times at 50 ms each, about five seconds, and stops early once the load
        // reports done. The final processEvents lets queued work after the load run.
        for (int i = 0; i < 100 && !form.Catalogue().Loaded(); ++i) {
            QTest::qWait(50);
        }
        QApplication::processEvents();
    }
    GalleryWindow& Gallery() { return form.GalleryForm(); }

    test::ScriptedPrompts prompts;
    // Held through a unique_ptr so a test can destroy the closed main window with holder.reset(),
    // then read what it wrote to the settings file and build a fresh one.
    std::unique_ptr<MainWindow> holder = std::make_unique<MainWindow>();
    MainWindow& form = *holder;
};

TEST_F(GalleryInMainWindow, AddTakesTheCardIntoAHiddenGalleryUntilItIsFull) {
    Show();
    form.OpenPicture(test::WritePicture(dir, "photo.bmp", 300, 200));
    QApplication::processEvents();
    form.Card().MoveCardTo(40, 20);
    form.Action("ActionGalleryAdd")->trigger();
    QApplication::processEvents();
    // Adding does not show the gallery. The card lands in place 0 and marks the gallery changed,
    // which the title shows as the asterisk after the count 1+0+0=1.
    EXPECT_FALSE(Gallery().isVisible());
    const GalleryPlace& card = Gallery().Model().Place(0);
    ASSERT_TRUE(card.Used());
    EXPECT_TRUE(card.Picture().SamePixels(form.Card().Composer().BitmapSource()));
    EXPECT_TRUE(Gallery().Changed());
    EXPECT_EQ(Gallery().windowTitle(), QStringLiteral("Галерея [] (1+0+0=1) *"));

    // Together with place 0, places 1 to 98 make all 99 used, so the next add has nowhere to go.
    for (int i = 1; i < 99; ++i) {
        Gallery().Model().Place(i).Place(test::CardPicture(1));
    }
    form.Action("ActionGalleryAddPopup")->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u) << "a full gallery takes nothing and says so";
    EXPECT_EQ(prompts.asked[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(prompts.LastText().contains(QStringLiteral("Все 99 мест")))
        << prompts.LastText().toStdString();
    // Place 98 still holds the shade-1 picture, so the refused add overwrote nothing.
    EXPECT_TRUE(Gallery().Model().Place(98).Picture().SamePixels(test::CardPicture(1)));
}

TEST_F(GalleryInMainWindow, TheGalleryWindowSuspendsTheMainWindowsCommandsWhileActive) {
    Show();
    form.Action("ActionGalleryOpen")->trigger();
    // Activation decides whose commands run: the gallery's are resumed and the main window's
    // suspended, and activating the main window later swaps them back.
    QApplication::setActiveWindow(&Gallery());
    QApplication::processEvents();
    EXPECT_TRUE(Gallery().isVisible());
    EXPECT_TRUE(form.ActionsSuspended());
    EXPECT_FALSE(Gallery().ActionsSuspended());
    // The gallery saves cards through the main window's save-JPEG dialog; exporting them all
    // waits for a card.
    EXPECT_TRUE(Gallery().Action("ActionSaveCard")->isEnabled());
    EXPECT_FALSE(Gallery().Action("ActionSaveAllCards")->isEnabled());
    // A card placed straight into the model enables export only once Refresh has run.
    Gallery().Model().Place(0).Place(test::CardPicture(5));
    Gallery().Refresh();
    EXPECT_TRUE(Gallery().Action("ActionSaveAllCards")->isEnabled());
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
    EXPECT_FALSE(form.ActionsSuspended());
    EXPECT_TRUE(Gallery().ActionsSuspended());
}

TEST_F(GalleryInMainWindow, AModalGalleryKeepsTheMainWindowWaitingUntilEscape) {
    IniFile(SettingsFile()).WriteBool("Gallery", "Modal", true);
    Show();
    bool shownModally = false;
    // trigger blocks inside the modal loop, so the check and the Escape run from a zero-delay
    // timer that fires within that loop; without the Escape, trigger would not return.
    QTimer::singleShot(0, [&] {
        shownModally = Gallery().isVisible() && Gallery().ShownModally() &&
                       QApplication::activeModalWidget() == &Gallery();
        QTest::keyClick(&Gallery(), Qt::Key_Escape);
    });
    form.Action("ActionGalleryOpen")->trigger();
    EXPECT_TRUE(shownModally);
    EXPECT_FALSE(Gallery().isVisible());
    EXPECT_FALSE(Gallery().ShownModally());
}

TEST_F(GalleryInMainWindow, ClosingAsksToSaveAChangedGallery) {
    Show();
    Gallery().Model().Place(0).Place(test::CardPicture(5));
    Gallery().SetChanged(true);
    // Cancel to the save question refuses the close, so close returns false.
    prompts.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());

    // Yes on a gallery with a name saves it, and the program ends.
    const std::filesystem::path file = dir / "kept.pxk";
    // Saving and reopening first gives the gallery a file name, so Yes saves straight to that
    // file; a separate model reads it back to see the place 1 card.
    Gallery().Model().SaveToFile(file);
    ASSERT_TRUE(Gallery().OpenFile(QString::fromStdString(file.string())));
    Gallery().Model().Place(1).Place(test::CardPicture(6));
    Gallery().SetChanged(true);
    prompts.answers = {QMessageBox::Yes};
    EXPECT_TRUE(form.close());
    kw::Gallery saved;
    ASSERT_TRUE(saved.LoadFromFile(file));
    EXPECT_TRUE(saved.Place(1).Used());
}

TEST_F(GalleryInMainWindow, SettingsOfTheGalleryWindowSurviveARestart) {
    Show();
    Gallery().SetSpacingH(7);
    Gallery().SetSpacingV(11);
    Gallery().SetScrollByRow(true);
    Gallery().SetSaveFolder(QStringLiteral("/srv/cards"));
    HintOptions hints;
    hints.GameID = true;
    hints.GameName = false;
    Gallery().SetHints(hints);
    Gallery().show();
    Gallery().resize(500, 400);
    QApplication::processEvents();
    EXPECT_TRUE(form.close());
    holder.reset();

    const IniFile ini(SettingsFile());
    // The keys SpasingH and SpasingV are spelled as the window writes them; the save folder goes
    // to the Properties section as PathSave.
    EXPECT_EQ(ini.ReadInteger("Gallery", "SpasingH", 0), 7);
    EXPECT_EQ(ini.ReadInteger("Gallery", "SpasingV", 0), 11);
    EXPECT_EQ(ini.ReadString("Properties", "PathSave", ""), "/srv/cards");
    MainWindow again;
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.GalleryForm().SpacingH(), 7);
    EXPECT_EQ(again.GalleryForm().SpacingV(), 11);
    EXPECT_TRUE(again.GalleryForm().ScrollByRow());
    EXPECT_TRUE(again.GalleryForm().Hints().GameID);
    EXPECT_FALSE(again.GalleryForm().Hints().GameName);
    // The gallery was visible at close, so the new main window shows it again at the saved 500 by
    // 400. It is hidden before close.
    EXPECT_TRUE(again.GalleryForm().isVisible());
    EXPECT_EQ(again.GalleryForm().size(), QSize(500, 400));
    again.GalleryForm().hide();
    again.close();
}

TEST_F(GalleryInMainWindow, ACommandLineGalleryOpensOnceTheCatalogueHasLoaded) {
    const std::filesystem::path catalogue = dir / "ID.txt";
    // The catalogue holds number=name lines, written in CP1251 with a CRLF line end.
    std::ofstream(catalogue, std::ios::binary)
        << "4711=" << cp1251::FromUtf8("Звёздные пилоты") << "\r\n";
    IniFile(SettingsFile()).WriteString("Properties", "IDFileName", catalogue.string());
    kw::Gallery model;
    model.Place(2).Place(test::CardPicture(3));
    model.Place(2).Data().SetGameNumber("4711");
    const std::filesystem::path file = dir / "start.pxk";
    model.SaveToFile(file);

    // The start file is set before Show but opens only after the catalogue loads, which is why
    // place index 2's tooltip (#03) already has the game 4711 name.
    form.SetStartFile(QString::fromStdString(file.string()));
    Show();
    WaitForCatalogue();
    ASSERT_TRUE(form.Catalogue().Loaded());
    EXPECT_TRUE(Gallery().isVisible());
    EXPECT_EQ(Gallery().FileName().toStdString(), file.string());
    EXPECT_EQ(Gallery().PlaceImage(2)->toolTip(), QStringLiteral("#03\nЗвёздные пилоты"));
    EXPECT_FALSE(Gallery().Changed());
    Gallery().hide();
}

TEST_F(GalleryInMainWindow, ACommandLineGalleryThatCannotBeOpenedIsReportedWithTheReason) {
    const std::filesystem::path catalogue = dir / "ID.txt";
    std::ofstream(catalogue, std::ios::binary) << "4711=One\r\n";
    IniFile(SettingsFile()).WriteString("Properties", "IDFileName", catalogue.string());
    const std::filesystem::path file = dir / "missing.pxk";
    form.SetStartFile(QString::fromStdString(file.string()));
    QString said;
    // This error comes in a real modal box rather than through the prompts, so the hook copies its
    // text and closes it.
    test::OnNextModal([&](QWidget* box) {
        said = static_cast<QMessageBox*>(box)->text();
        box->close();
    });
    Show();
    WaitForCatalogue();
    // Polls up to 100 times 20 ms for the box, which may appear after the catalogue load ends.
    for (int i = 0; i < 100 && said.isEmpty(); ++i) {
        QTest::qWait(20);
    }
    EXPECT_EQ(said.toStdString(),
              "Невозможно открыть файл \"" + file.string() + "\": файл или папка не существует");
    EXPECT_FALSE(Gallery().isVisible());
}

TEST_F(GalleryInMainWindow, FilesDroppedOnTheMainWindowOpenThere) {
    Show();
    const auto drop = [&](const QString& file) { EXPECT_TRUE(test::DropFiles(&form, {file})); };
    drop(test::WritePicture(dir, "dropped.bmp", 200, 200));
    // A dropped picture opens in the main window, whose title shows its name and size; a dropped
    // gallery file opens the gallery window, with its set name DRP and empty counts.
    EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("[dropped.bmp] - [200x200]")));

    kw::Gallery model;
    model.Params().SetSetName("DRP");
    model.SaveToFile(dir / "dropped.pxk");
    drop(QString::fromStdString((dir / "dropped.pxk").string()));
    EXPECT_TRUE(Gallery().isVisible());
    EXPECT_EQ(Gallery().windowTitle(), QStringLiteral("Галерея [DRP] (0+0+0=0)"));
    Gallery().hide();
}

}  // namespace
}  // namespace kw
