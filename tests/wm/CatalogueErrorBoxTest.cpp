/*
 * Starts the main window with a catalogue file named in the settings that is one byte over
 * kMaxCatalogueBytes. The main and properties windows are placed so the properties window covers
 * the main window's centre. A test::Driver callback waits until the error box is shown and active,
 * records its text, whether it is stacked above the properties window and how far its centre lies
 * from the main window's, then presses Return. After the window is destroyed, the catalogue's name
 * must still be in the settings file.
 */
#include <fstream>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include "app/CardPropertiesWindow.h"
#include "app/MainWindow.h"
#include "catalogue/CatalogueFile.h"
#include "settings/IniFile.h"
#include "tests/wm/WmTestSupport.h"

namespace kw {
namespace {

// A catalogue file too large to load, reported at start while the always-on-top card
// properties window lies over the middle of the main window.
class CatalogueErrorBoxTest : public test::GuiTest {};

TEST_F(CatalogueErrorBoxTest, TheBoxComesCentredOnTheMainWindowAboveThePropertiesAndTheNameStays) {
    const auto catalogue = dir / "ID.txt";
    std::ofstream(catalogue) << "1=One\r\n";
    std::filesystem::resize_file(catalogue, kMaxCatalogueBytes + 1);  // sparse: takes no space
    {
        IniFile ini(SettingsFile());
        ini.WriteString("Properties", "IDFileName", catalogue.string());
        // The main window at 300,150 sized 700x500 has its centre at 650,400, and the properties
        // window at 600,250 is meant to cover it.
        for (const auto& [section, key, value] : {std::tuple{"Window", "Left", 300},
                                                  {"Window", "Top", 150},
                                                  {"Window", "Width", 700},
                                                  {"Window", "Height", 500},
                                                  {"Properties", "FormLeft", 600},
                                                  {"Properties", "FormTop", 250}}) {
            ini.WriteInteger(section, key, value);
        }
    }

    auto form = std::make_unique<MainWindow>();
    QString text;
    bool above = false;
    QPoint offCentre;
    test::Driver driver([&] {
        QMessageBox* box = test::ShownBox(QStringLiteral("Ошибка"));
        // Returning false makes the driver try again later, until the box exists and is active,
        // since the keys go to the active window.
        if (box == nullptr || !box->isActiveWindow()) {
            return false;
        }
        text = box->text();
        above = test::StackedAbove(*box, form->CardProperties());
        offCentre = box->geometry().center() - form->geometry().center();
        test::PressKeys({QStringLiteral("Return")});
        return true;
    });
    form->show();
    ASSERT_TRUE(test::WaitFor([&] { return driver.Done(); }));
    EXPECT_TRUE(form->CardProperties().isVisible());
    EXPECT_TRUE(form->CardProperties().geometry().contains(form->frameGeometry().center()))
        << "the test means the properties window to cover the middle of the main window";
    EXPECT_TRUE(above) << "the box is under the properties window";
    // A Manhattan distance of 4 pixels is allowed for rounding between the box and the window
    // frame.
    EXPECT_LE(offCentre.manhattanLength(), 4) << offCentre.x() << ", " << offCentre.y();
    EXPECT_TRUE(text.contains(QStringLiteral("больше предела в 64 МБ"))) << text.toStdString();

    form->close();
    // The file is read only after the window is destroyed, so anything written at close or
    // destruction is included.
    form.reset();
    EXPECT_EQ(IniFile(SettingsFile()).ReadString("Properties", "IDFileName", ""),
              catalogue.string());
}

}  // namespace
}  // namespace kw
