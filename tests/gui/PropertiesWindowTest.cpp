/*
 * Drives the main window's properties dialog from start to finish and checks that keys, options
 * and the file-type association it sets reach the main window, the gallery, the games list and the
 * settings file. The fixture points XDG_DATA_HOME and XDG_CONFIG_HOME into the test's folder
 * through two ScopedVariable members. Start builds the main window with prompts that approve
 * resets and record error texts. RunDialog queues a handler for the next modal window and then
 * triggers the properties action. SetKey and Control reach the dialog's widgets by object name,
 * and Restart rebuilds the window so that values read afterwards show what a fresh window loads.
 */
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include "app/CardWidget.h"
#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "app/gameslist/GamesListWindow.h"
#include "app/MainWindow.h"
#include "app/properties/PropertiesDialog.h"
#include "app/properties/ShortcutListPage.h"
#include "app/widgets/HotKeyEdit.h"
#include "app/widgets/ScrollBox.h"
#include "base/FileIo.h"
#include "settings/FileAssociation.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"
#include "tests/gui/GalleryTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedVariable {
public:
    // Any earlier value is kept before it is overwritten, so the destructor can tell an unset
    // variable from one set to an empty value; the path is passed as its narrow string form.
    ScopedVariable(const char* name, const std::filesystem::path& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) {
            old_ = qgetenv(name);
        }
        qputenv(name, QByteArray::fromStdString(value.string()));
    }
    // The saved value is put back, or the variable is unset when it had no value before
    // construction.
    ~ScopedVariable() { old_ ? qputenv(name_, *old_) : qunsetenv(name_); }
    // Copying is removed because each copy would restore the same variable when destroyed.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is stored, so the name must outlive the object; the fixture passes string
    // literals.
    const char* name_;
    std::optional<QByteArray> old_;
};

// The main window with its gallery, the user's desktop folders in the test's own folder, and
// the properties dialog's messages recorded.
class PropertiesWindow : public test::GuiTest {
protected:
    // A fresh window gets its prompts before it is shown. confirmReset answering true lets the
    // reset button go ahead without a user, and showError appends to errors so tests can count
    // reports instead of waiting on a message box.
    void Start() {
        form = std::make_unique<MainWindow>();
        PropertiesPrompts prompts;
        prompts.confirmReset = [](QWidget*) { return true; };
        prompts.showError = [this](QWidget*, const QString& text) { errors.push_back(text); };
        form->SetPropertiesPrompts(prompts);
        form->show();
        // Activating the window and flushing events lets its commands act; RunDialog checks
        // ActionsSuspended before it triggers anything.
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
    }
    // The old window is closed and destroyed before Start builds a new one, so checks made
    // afterwards see what a new window loads rather than the old window's state.
    void Restart() {
        form->close();
        form.reset();
        Start();
    }

    // Opens the dialog with the window's command, lets work set it, then presses OK or Cancel.
    void RunDialog(const std::function<void(PropertiesDialog&)>& work, bool ok = true) {
        // The main window's commands act only while it is the active one.
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        ASSERT_FALSE(form->ActionsSuspended());
        // The handler is registered before the trigger because the dialog appears only once the
        // action fires; accept or reject then closes it, so the edits are either applied or
        // dropped by the time RunDialog returns.
        test::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<PropertiesDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            work(*dialog);
            ok ? dialog->accept() : dialog->reject();
        });
        form->Action("ActionProperties")->trigger();
    }
    template <typename Widget>
    static Widget& Control(PropertiesDialog& dialog, const char* name) {
        // Searches every descendant of the dialog by Qt object name and reports the name when
        // nothing matches.
        auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    // Presses the combination on the row of that window's list and assigns it; an empty
    // key clears the row instead.
    static void SetKey(PropertiesDialog& dialog, const QString& window, const QString& row,
                       QKeyCombination key = {}) {
        // Choosing the window in the combo first makes the list show that window's rows. The row
        // is then found by its exact text and selected, so that ClearKey or AssignKey act on it.
        ShortcutListPage& page = dialog.ShortcutPage();
        page.Windows()->setCurrentText(window);
        const auto found = page.List()->findItems(row, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << row.toStdString();
        page.List()->selectRow(found.first()->row());
        // A default QKeyCombination holds Qt::Key_unknown, so leaving out the key argument selects
        // clearing.
        if (key.key() == Qt::Key_unknown) {
            page.ClearKey();
            return;
        }
        // The combination is sent to the NewKey editor as a real key press, so the page's own
        // capture path runs before AssignKey.
        QTest::keyClick(page.NewKey(), key.key(), key.keyboardModifiers());
        page.AssignKey();
    }
    // Reads the shortcut currently on the action, so checks see what is in force and not what the
    // dialog lists.
    QKeySequence MainKey(const char* action) const { return form->Action(action)->shortcut(); }
    QKeySequence GalleryKey(const char* action) const {
        return form->GalleryForm().Action(action)->shortcut();
    }
    // Reads at most 1 << 20 = 1048576 bytes of the settings file so that a test can compare it
    // before and after, byte for byte.
    std::string SettingsBytes() const {
        const std::vector<uint8_t> bytes = ReadFileBytes(SettingsFile(), 1 << 20);
        return {bytes.begin(), bytes.end()};
    }
    // Works out where the gallery type's association files belong under the same data and config
    // folders that the two ScopedVariable members set.
    FileTypeFiles AssociationFiles() const {
        return FileTypeFilesFor({dir / "data", dir / "config"}, kGalleryProgId, kGalleryExtension);
    }

    // These members are set when the fixture is built, before any test body calls Start, so the
    // window and the association code see only the test's folders.
    ScopedVariable dataHome{"XDG_DATA_HOME", dir / "data"};
    ScopedVariable configHome{"XDG_CONFIG_HOME", dir / "config"};
    std::unique_ptr<MainWindow> form;
    std::vector<QString> errors;
    // Given to the gallery before it is shown, in place of its own prompts.
    test::ScriptedPrompts galleryPrompts;
};

TEST_F(PropertiesWindow, KeysSetInTheDialogWorkOnTheActionsOfBothWindowsAndAfterARestart) {
    Start();
    // Saving the card takes Ctrl+O, which belongs to opening a picture by default, so the checks
    // also show that the earlier holder loses it. The gallery's import row is cleared with no key.
    RunDialog([](PropertiesDialog& d) {
        SetKey(d, QStringLiteral("Главное окно"), QStringLiteral("Файл - Сохранить карточку"),
               Qt::CTRL | Qt::Key_O);
        SetKey(d, QStringLiteral("Галерея"), QStringLiteral("Действия - Перемешать карточки"),
               Qt::CTRL | Qt::SHIFT | Qt::Key_H);
        SetKey(d, QStringLiteral("Галерея"), QStringLiteral("Файл - Импортировать рисунки"));
    });
    const auto check = [this] {
        EXPECT_EQ(MainKey("ActionSaveCard"), QKeySequence(Qt::CTRL | Qt::Key_O));
        EXPECT_TRUE(MainKey("ActionOpenPicture").isEmpty());
        EXPECT_EQ(GalleryKey("ActionCardsShuffle"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
        EXPECT_TRUE(GalleryKey("ActionImportPictures").isEmpty());
        // The gallery's Open keeps Ctrl+O while the main window uses it too, so a clash is
        // resolved only within one window.
        EXPECT_EQ(GalleryKey("ActionOpen"), QKeySequence(Qt::CTRL | Qt::Key_O));
    };
    check();
    const IniFile ini(SettingsFile());
    EXPECT_EQ(settings::Read(ini, settings::Shortcuts::Count), 41) << "written at once on OK";

    // The new key reaches the action through the window, not only its property.
    GalleryWindow& gallery = form->GalleryForm();
    gallery.SetPrompts(galleryPrompts.Prompts());
    test::ShowActive(gallery);
    QSignalSpy shuffled(gallery.Action("ActionCardsShuffle"), &QAction::triggered);
    // The key press on the shown gallery proves the shortcut is registered with the window; the
    // spy counts the triggered signal.
    QTest::keyClick(&gallery, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shuffled.count(), 1);
    gallery.SetChanged(false);
    gallery.hide();

    Restart();
    check();

    // Reset and OK bring back and save the designed keys.
    RunDialog([](PropertiesDialog& d) {
        // The reset button is found by its object name. Start's confirmReset answers yes, so the
        // reset goes ahead without a prompt.
        d.ShortcutPage().findChild<QPushButton*>(QStringLiteral("BitBtnResetKeys"))->click();
    });
    EXPECT_EQ(MainKey("ActionSaveCard"), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(MainKey("ActionOpenPicture"), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(GalleryKey("ActionImportPictures"), QKeySequence(Qt::CTRL | Qt::Key_I));
    Restart();
    // Checked after a second restart, this shows that the reset keys were saved and not only put
    // on the actions.
    EXPECT_EQ(GalleryKey("ActionCardsShuffle"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PropertiesWindow, KeysThatCannotBeSavedAreReportedAndStillPutInForce) {
    Start();
    // A folder where the settings file was: it can be neither read nor replaced.
    std::filesystem::remove(SettingsFile());
    std::filesystem::create_directory(SettingsFile());
    RunDialog([](PropertiesDialog& d) {
        SetKey(d, QStringLiteral("Главное окно"), QStringLiteral("Файл - Сохранить карточку"),
               Qt::CTRL | Qt::Key_O);
    });
    // Exactly one error is expected, and the following lines show that the key was still applied
    // to the action even though saving failed.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Комбинации клавиш не сохранены")))
        << errors.front().toStdString();
    EXPECT_EQ(MainKey("ActionSaveCard"), QKeySequence(Qt::CTRL | Qt::Key_O));
    // The folder is replaced by an empty settings file.
    std::filesystem::remove(SettingsFile());
    std::ofstream{SettingsFile()};
}

TEST_F(PropertiesWindow, CancelChangesNoKeyNoOptionAndNoFile) {
    Start();
    // The file is captured byte for byte before the dialog opens, so any write during Cancel shows
    // up as a difference.
    const std::string before = SettingsBytes();
    const int spacing = form->GalleryForm().SpacingH();
    // Keys, the association box, gallery spacing, the template choice and snapping are edited, and
    // the false argument makes RunDialog press Cancel.
    RunDialog(
        [](PropertiesDialog& d) {
            SetKey(d, QStringLiteral("Главное окно"), QStringLiteral("Файл - Сохранить карточку"),
                   Qt::CTRL | Qt::Key_O);
            SetKey(d, QStringLiteral("Галерея"), QStringLiteral("Файл - Сохранить"));
            Control<QCheckBox>(d, "CBRegisterPXK").click();
            Control<QSpinBox>(d, "SpinEditGalSpacingH").setValue(30);
            Control<QRadioButton>(d, "RBOriginal").click();
            Control<QCheckBox>(d, "CBSnapMain").click();
        },
        false);
    EXPECT_EQ(SettingsBytes(), before);
    EXPECT_EQ(MainKey("ActionOpenPicture"), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(MainKey("ActionSaveCard"), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(GalleryKey("ActionSave"), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(form->GalleryForm().SpacingH(), spacing);
    // Template index 0 and snapping off are the starting values that the RBOriginal and CBSnapMain
    // clicks change when the dialog is accepted, as the options test shows.
    EXPECT_EQ(form->Card().Composer().TemplateIndex(), 0);
    EXPECT_FALSE(form->SnapsToEdges());
    // No desktop entry shows that the association box's click was dropped.
    EXPECT_FALSE(std::filesystem::exists(AssociationFiles().desktopEntry));

    // The next opening shows the keys in force, not the cancelled edits.
    RunDialog(
        [](PropertiesDialog& d) {
            ShortcutListPage& page = d.ShortcutPage();
            page.Windows()->setCurrentText(QStringLiteral("Главное окно"));
            const auto open = page.List()->findItems(QStringLiteral("Файл - Открыть изображение"),
                                                     Qt::MatchExactly);
            ASSERT_FALSE(open.isEmpty());
            // Column 1 holds the key text. Ctrl+O still on opening a picture shows that the list
            // was rebuilt from the actions and not from the cancelled assignment that took the key
            // away.
            EXPECT_EQ(page.List()->item(open.first()->row(), 1)->text(), QStringLiteral("Ctrl+O"));
        },
        false);
}

TEST_F(PropertiesWindow, TheBoxRegistersAndRemovesTheGalleryFilesAssociation) {
    Start();
    const FileTypeFiles files = AssociationFiles();
    // Reads the whole mimeapps file and looks for the desktop id in it; a missing file reads as
    // empty and gives false.
    const auto listed = [&] {
        std::ifstream in(files.mimeApps);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        return text.find(files.desktopId) != std::string::npos;
    };
    RunDialog([](PropertiesDialog& d) {
        EXPECT_FALSE(Control<QCheckBox>(d, "CBRegisterPXK").isChecked());
        Control<QCheckBox>(d, "CBRegisterPXK").click();
    });
    EXPECT_TRUE(std::filesystem::exists(files.mimePackage));
    EXPECT_TRUE(std::filesystem::exists(files.desktopEntry));
    EXPECT_TRUE(listed());

    // This runs only when xdg-mime is found on the PATH, and the query must finish within 10000
    // ms. QProcess passes on the redirected XDG variables, so the tool reads the test's folders.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                              QString::fromStdString(files.mimeType)});
        ASSERT_TRUE(query.waitForFinished(10000));
        EXPECT_EQ(query.readAllStandardOutput().trimmed().toStdString(), files.desktopId);
    }

    // Left as it was, the box touches nothing: a type another program removed stays removed.
    std::filesystem::remove(files.mimePackage);
    RunDialog([](PropertiesDialog& d) {
        EXPECT_TRUE(Control<QCheckBox>(d, "CBRegisterPXK").isChecked());
    });
    EXPECT_FALSE(std::filesystem::exists(files.mimePackage));

    // Unticking the box removes the desktop entry and the listing in mimeapps.
    RunDialog([](PropertiesDialog& d) { Control<QCheckBox>(d, "CBRegisterPXK").click(); });
    EXPECT_FALSE(std::filesystem::exists(files.desktopEntry));
    EXPECT_FALSE(listed());
    EXPECT_TRUE(errors.empty());
}

TEST_F(PropertiesWindow, AnAssociationThatCannotBeWrittenIsReportedAndTheRestApplies) {
    // A plain file put in place of the data folder before Start makes the association's writes
    // fail. The mimeapps.list check below shows that nothing is listed in the config folder
    // either.
    std::ofstream(dir / "data") << "a file where the data folder should be";
    Start();
    RunDialog([](PropertiesDialog& d) {
        Control<QCheckBox>(d, "CBRegisterPXK").click();
        Control<QSpinBox>(d, "SpinEditGalSpacingV").setValue(12);
    });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Не удалось связать файлы с программой")))
        << errors.front().toStdString();
    EXPECT_FALSE(std::filesystem::exists(AssociationFiles().desktopEntry));
    EXPECT_FALSE(std::filesystem::exists(dir / "config" / "mimeapps.list"));
    // The spacing set in the same dialog is still applied, so one failing option does not stop the
    // others.
    EXPECT_EQ(form->GalleryForm().SpacingV(), 12);
}

TEST_F(PropertiesWindow, OptionsReachBothWindowsAtOnceAndTheSettingsFileAtExit) {
    Start();
    GalleryWindow& gallery = form->GalleryForm();
    gallery.SetPrompts(galleryPrompts.Prompts());
    test::ShowActive(gallery);
    // A picture in place 0 gives that place a tooltip to watch. The second place's position is
    // kept to detect a new layout.
    gallery.Model().Place(0).Place(test::CardPicture(1));
    gallery.Refresh();
    ASSERT_FALSE(gallery.PlaceImage(0)->toolTip().isEmpty());
    const QPoint second = gallery.PlaceImage(1)->pos();

    RunDialog([](PropertiesDialog& d) {
        Control<QRadioButton>(d, "RBOriginal").click();
        Control<QRadioButton>(d, "RBSizePoints").click();
        Control<QSpinBox>(d, "SpinEditSizeValue").setValue(6);
        // Index 9 is checked below as ResizeMethod::Bicubic in the window and as 9 in the settings
        // file.
        Control<QComboBox>(d, "ComboBoxFilter").setCurrentIndex(9);
        Control<QCheckBox>(d, "CBSnapMain").click();
        Control<QCheckBox>(d, "CBSnapGallery").click();
        Control<QSpinBox>(d, "SpinEditSnapZone").setValue(30);
        Control<QSpinBox>(d, "SpinEditGalSpacingH").setValue(32);
        Control<QSpinBox>(d, "SpinEditGalSpacingV").setValue(20);
        Control<QCheckBox>(d, "CBGalleryModal").click();
        Control<QCheckBox>(d, "CBScrollByRow").click();
        for (const char* hint : {"CBCardHintNumber", "CBCardHintGameName"}) {
            Control<QCheckBox>(d, hint).click();  // all four off
        }
        EXPECT_EQ(Control<QLineEdit>(d, "EditCatalogueSite").text(),
                  QString::fromLatin1(kDefaultCatalogueBaseUrl));
        Control<QLineEdit>(d, "EditCatalogueSite")
            .setText(QStringLiteral("https://catalogue.example/g/"));
    });
    EXPECT_EQ(form->Card().Composer().TemplateIndex(), 1);
    EXPECT_FALSE(form->Quick().Settings().PerCent);
    EXPECT_EQ(form->Quick().Settings().Multiplier, 6);
    EXPECT_EQ(form->Quick().Settings().Filter, ResizeMethod::Bicubic);
    EXPECT_TRUE(form->SnapsToEdges());
    EXPECT_TRUE(gallery.SnapsToEdges());
    EXPECT_EQ(form->SnapZone(), 30);
    EXPECT_EQ(gallery.SnapZone(), 30);
    EXPECT_NE(gallery.PlaceImage(1)->pos(), second) << "the gallery was laid out again";
    // With vertical spacing 20, place 0 starts 20 pixels down the scrolled area, so its y is 20
    // minus the scroll offset; at offset 0 that is 20.
    EXPECT_EQ(gallery.PlaceImage(0)->y(), 20 - gallery.PlaceScroll().verticalScrollBar()->value());
    EXPECT_TRUE(form->GalleryModal());
    EXPECT_TRUE(gallery.ScrollByRow());
    EXPECT_TRUE(gallery.PlaceImage(0)->toolTip().isEmpty()) << "hints rebuilt with none shown";
    EXPECT_EQ(form->GamesList().SiteAddress(), "https://catalogue.example/g/");
    EXPECT_EQ(form->GamesList().RefreshAction()->toolTip(),
              QStringLiteral("Обновить: найти новые игры на сайте https://catalogue.example/g/"));

    // The window is destroyed before the file is opened, because the options are expected in the
    // file at exit and not at OK.
    gallery.hide();
    form->close();
    form.reset();
    const IniFile ini(SettingsFile());
    namespace s = settings;
    EXPECT_EQ(s::Read(ini, s::Properties::TemplateIndex), 1);
    // The filter is stored as the combo's index, 9.
    EXPECT_EQ(s::Read(ini, s::Scale::Filter), 9);
    EXPECT_TRUE(s::Read(ini, s::Snap::Gallery));
    EXPECT_EQ(s::Read(ini, s::Snap::Zone), 30);
    EXPECT_EQ(s::Read(ini, s::Gallery::SpacingH), 32);
    EXPECT_TRUE(s::Read(ini, s::Gallery::Modal));
    EXPECT_FALSE(s::Read(ini, s::GalleryHint::GameName));
    EXPECT_EQ(s::Read(ini, s::Catalogue::BaseUrl), "https://catalogue.example/g/");
}

}  // namespace
}  // namespace kw
