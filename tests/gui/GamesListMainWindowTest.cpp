/*
 * GUI tests for the games list as owned by the main window: it is loaded at startup, picked from
 * by the card properties and the gallery card dialog, and its titles appear in the gallery hints.
 * Each test writes a catalogue file and points the settings at it. It then builds a fresh
 * MainWindow and waits until the catalogue reports loaded. Modal windows are driven by callbacks
 * registered before the action that opens them, because a modal call blocks until the window
 * closes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/CardPropertiesWindow.h"
#include "app/CardWidget.h"
#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "app/gameslist/GamesListWindow.h"
#include "app/gameslist/IdSearchWindow.h"
#include "app/MainWindow.h"
#include "gallery/Gallery.h"
#include "settings/IniFile.h"
#include "tests/GalleryTestSupport.h"
#include "tests/gui/GalleryTestSupport.h"
#include "tests/gui/GamesListTestSupport.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/LoopbackHttpServer.h"

namespace kw {
namespace {

// The games list as the main window owns it: loaded at start, picked from by the card
// properties, its titles in the gallery's hints.
class GamesListInMainWindow : public test::GuiTest {
protected:
    // The settings are written before ShowForm builds the window, so the new MainWindow finds the
    // catalogue path and, when given, the site's base URL. An empty site leaves the BaseUrl key
    // unwritten.
    void Start(const std::vector<std::string>& lines, const std::string& site = "") {
        test::WriteCatalogue(catalogue, lines);
        IniFile ini(SettingsFile());
        ini.WriteString("Properties", "IDFileName", catalogue.string());
        if (!site.empty()) {
            ini.WriteString("Catalogue", "BaseUrl", site);
        }
        ShowForm();
    }
    void ShowForm() {
        form = std::make_unique<MainWindow>();
        // The scripted prompts are installed before show(), so any question asked from then on
        // gets a scripted answer.
        form->GamesList().SetPrompts(prompts.Prompts());
        form->GalleryForm().SetPrompts(galleryPrompts.Prompts());
        form->show();
        QApplication::setActiveWindow(form.get());
        // The tests act on catalogue contents, so the form is only usable once loading has
        // finished. processEvents then lets queued updates that follow the load reach the widgets.
        ASSERT_TRUE(test::WaitUntil([&] { return form->Catalogue().Loaded(); }));
        QApplication::processEvents();
    }
    QLineEdit* GameNumber() const {
        return form->CardProperties().findChild<QLineEdit*>(QStringLiteral("EditGameNumber"));
    }
    // Acts in the games list once it shows modally.
    void InTheList(const std::function<void(GamesListWindow&)>& act) {
        // The callback runs when the list opens modally. It checks that the modal is the main
        // window's games list and then performs the action. If the action left the list open, it
        // reports a failure and rejects the list so the blocking call returns.
        test::OnNextModal([this, act](QWidget* modal) {
            ASSERT_EQ(modal, &form->GamesList());
            act(form->GamesList());
            if (modal->isVisible()) {
                ADD_FAILURE() << "the list is still open";
                form->GamesList().reject();
            }
        });
    }

    const std::filesystem::path catalogue = dir / "ID.txt";
    test::ScriptedCataloguePrompts prompts;
    test::ScriptedPrompts galleryPrompts;
    std::unique_ptr<MainWindow> form;
};

TEST_F(GamesListInMainWindow, TheCardPropertiesPickAnIdWithTheButtonOrCtrlF) {
    Start({"4711=Звёздные пилоты", "12=Десять и два"});
    const struct {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"Ctrl+F", [&] { QTest::keyClick(GameNumber(), Qt::Key_F, Qt::ControlModifier); }},
        {"button", [&] { GameNumber()->actions().constFirst()->trigger(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // A start value of "1" shows that the pick replaced the field's text rather than keeping
        // it.
        GameNumber()->setText(QStringLiteral("1"));
        // "пилоты" matches only the 4711 line. Down moves to that row and Return accepts it.
        InTheList([](GamesListWindow& list) {
            list.FilterEdit()->setText(QStringLiteral("пилоты"));
            QTest::keyClick(list.FilterEdit(), Qt::Key_Down);
            QTest::keyClick(list.FilterEdit(), Qt::Key_Return);
        });
        way.open();
        EXPECT_EQ(GameNumber()->text(), QStringLiteral("4711"));
        EXPECT_EQ(form->Card().Composer().GameNumber(), "4711");

        // Esc takes nothing.
        InTheList([](GamesListWindow& list) { QTest::keyClick(&list, Qt::Key_Escape); });
        way.open();
        EXPECT_EQ(GameNumber()->text(), QStringLiteral("4711"));
    }
}

TEST_F(GamesListInMainWindow, TheGalleryCardDialogPicksAnIdWithTheButtonOrCtrlF) {
    Start({"4711=Звёздные пилоты", "12=Десять и два"});
    GalleryWindow& gallery = form->GalleryForm();
    test::PutCard(gallery.Model(), 0, "1");
    gallery.Refresh();
    const struct {
        const char* how;
        std::function<void(QLineEdit*)> open;
    } ways[] = {
        {"Ctrl+F",
         [](QLineEdit* field) { QTest::keyClick(field, Qt::Key_F, Qt::ControlModifier); }},
        {"button",
         [](QLineEdit* field) {
             field->window()->findChild<QAction*>(QStringLiteral("ButtonSearchId"))->trigger();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The gallery's scripted prompts consume this entry when the card dialog opens. The field
        // gets focus so that Ctrl+F is delivered to it.
        galleryPrompts.dialogWork.push_back([&](QDialog& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("EditGameNumber"));
            field->setFocus();
            InTheList([](GamesListWindow& list) {
                // "десять" matches only the line for 12.
                list.FilterEdit()->setText(QStringLiteral("десять"));
                QTest::keyClick(list.FilterEdit(), Qt::Key_Down);
                QTest::keyClick(list.FilterEdit(), Qt::Key_Return);
            });
            way.open(field);
            EXPECT_EQ(field->text(), QStringLiteral("12"));
            field->setText(QStringLiteral("1"));
            // The field is reset to "1" before returning, which is the card's value in the model.
            return false;  // the next way starts from the same card
        });
        test::ShowActive(gallery);
        // The click lands inside place 0's image and selects that card for the card-parameters
        // action.
        QTest::mouseClick(gallery.PlaceImage(0), Qt::LeftButton, {}, {60, 80});
        QApplication::processEvents();
        gallery.Action("ActionCardParams")->trigger();
        QApplication::processEvents();
        // An empty queue shows that the dialog opened and its scripted work ran.
        EXPECT_TRUE(galleryPrompts.dialogWork.empty());
    }
}

TEST_F(GamesListInMainWindow, TheCatalogueFileInUseSurvivesARestart) {
    Start({"1=Первая"});
    std::filesystem::create_directory(dir / "other");
    const auto other = test::WriteCatalogue(dir / "other" / "ID.txt", {"5=Пятая", "6=Шестая"});
    // The scripted answer supplies the path of the second catalogue when OpenCatalogueFile asks
    // for a file.
    prompts.answers = {QString::fromStdString(other.string())};
    form->GamesList().OpenCatalogueFile();
    ASSERT_TRUE(test::WaitUntil([&] { return form->Catalogue().Loaded(); }));
    // The window is closed and destroyed before the settings are read, so the check sees what
    // closing wrote.
    form->close();
    form.reset();
    EXPECT_EQ(IniFile(SettingsFile()).ReadString("Properties", "IDFileName", ""), other.string());

    ShowForm();
    EXPECT_EQ(form->Catalogue().ListFileName(), other);
    EXPECT_EQ(form->Catalogue().Lines().size(), 2u);
    // The title shows two lines shown out of two loaded.
    EXPECT_EQ(form->GamesList().windowTitle(), QStringLiteral("Список игр (2/2)"));
}

TEST_F(GamesListInMainWindow, GalleryHintsShowTitlesAfterTheLoadAndAfterAMerge) {
    test::LoopbackHttpServer server;
    // The page for game 8 is served in cp1251, with its title made of parts separated by "//". The
    // hint later shows only "Восьмая".
    server.Serve("/games/8", {200, cp1251::FromUtf8("<title>Каталог // Восьмая // Игры</title>")});
    Start({"7=Седьмая"}, server.Url("/games/"));
    GalleryWindow& gallery = form->GalleryForm();
    // Place 0 gets game 7, which is in the catalogue, and place 1 gets game 8, which is not yet
    // listed.
    for (const int place : {0, 1}) {
        gallery.Model().Place(place).Place(test::CardPicture(place));
        gallery.Model().Place(place).Data().SetGameNumber(std::to_string(7 + place));
    }
    gallery.UpdateHint(-1);
    EXPECT_EQ(gallery.PlaceImage(0)->toolTip(), QStringLiteral("#01\nСедьмая"));
    EXPECT_EQ(gallery.PlaceImage(1)->toolTip(), QStringLiteral("#02\nНеизвестная игра"));

    // Refreshing opens the ID search modally. Close is clicked once it becomes enabled, which is
    // when the search is done.
    test::OnNextModal([](QWidget* modal) {
        auto* search = qobject_cast<IdSearchWindow*>(modal);
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(test::WaitUntil([&] { return search->CloseButton()->isEnabled(); }));
        QTest::mouseClick(search->CloseButton(), Qt::LeftButton);
    });
    form->GamesList().RefreshAction()->trigger();
    // After the merge, game 8's fetched title appears in the hint and is appended to the catalogue
    // file.
    EXPECT_EQ(gallery.PlaceImage(1)->toolTip(), QStringLiteral("#02\nВосьмая"));
    EXPECT_EQ(test::ReadCatalogueUtf8(catalogue),
              (std::vector<std::string>{"7=Седьмая", "8=Восьмая"}));
}

}  // namespace
}  // namespace kw
