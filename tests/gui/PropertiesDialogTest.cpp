/*
 * Tests the properties dialog: the shortcut page over the designed actions of the main and gallery
 * windows, the key capture box, per-window conflicts, the reset question, Enter and Escape, the
 * catalogue site check and the round trip of options through the controls. The fixture captures
 * both designs into defaults and keys; Open builds a dialog that edits keys, counts reset
 * questions, answers them from resetAnswer and collects error texts instead of showing boxes.
 * Cases call keys.Assign(defaults) before opening, so edits from one case do not reach the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

#include "app/properties/PropertiesDialog.h"
#include "app/properties/ShortcutListPage.h"
#include "app/widgets/HotKeyEdit.h"
#include "catalogue/CatalogueSite.h"
#include "settings/DesignedActions.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// The dialog on the designed actions of both windows, the reset question answered from a flag.
class PropertiesDialogTest : public ::testing::Test {
protected:
    PropertiesDialogTest() {
        // Both tables start from the same designed keys; the tests read keys back after editing
        // and restore it from defaults.
        for (ShortcutTable* table : {&defaults, &keys}) {
            table->CaptureActions(mainActions.Actions(), MainWindowDesign().caption);
            table->CaptureActions(galleryActions.Actions(), GalleryWindowDesign().caption);
        }
    }

    std::unique_ptr<PropertiesDialog> Open(const ProgramOptions& options = {}) {
        PropertiesPrompts prompts;
        // Counts each question and answers it with whatever resetAnswer holds at that moment.
        prompts.confirmReset = [this](QWidget*) {
            ++resetQuestions;
            return resetAnswer;
        };
        // Errors are collected, not shown, so a test can check them without a modal box.
        prompts.showError = [this](QWidget*, const QString& text) { errors << text; };
        return std::make_unique<PropertiesDialog>(nullptr, options, keys, defaults, prompts);
    }

    // The page showing the window with that caption.
    static ShortcutListPage& Page(PropertiesDialog& dialog, const QString& window) {
        // Choosing the caption in the window list fills the list with that window's actions.
        ShortcutListPage& page = dialog.ShortcutPage();
        page.Windows()->setCurrentText(window);
        return page;
    }
    static int RowOf(const ShortcutListPage& page, const QString& text) {
        const auto found = page.List()->findItems(text, Qt::MatchExactly);
        // Returns −1 when no item matches exactly.
        return found.isEmpty() ? -1 : found.first()->row();
    }
    static QString KeyColumn(const ShortcutListPage& page, const QString& text) {
        // The row must exist; column 1 holds the key text.
        return page.List()->item(RowOf(page, text), 1)->text();
    }
    static void Select(ShortcutListPage& page, const QString& text) {
        ASSERT_GE(RowOf(page, text), 0) << text.toStdString();
        page.List()->selectRow(RowOf(page, text));
    }
    static void Press(ShortcutListPage& page, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // Key presses go to the new-key box, which turns them into a combination.
        QTest::keyClick(page.NewKey(), key, modifiers);
    }
    static void ShowActive(QDialog& dialog) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
    }
    static void Click(ShortcutListPage& page, const char* button) {
        // The button is found by object name; a missing name gives a null pointer.
        page.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }

    DesignedActionSet mainActions{MainWindowDesign()};
    DesignedActionSet galleryActions{GalleryWindowDesign()};
    ShortcutTable defaults;
    ShortcutTable keys;
    bool resetAnswer = true;
    int resetQuestions = 0;
    QStringList errors;
};

TEST_F(PropertiesDialogTest, AssigningTakesTheKeyFromTheOtherActionOfThatWindowOnly) {
    struct Case {
        QString window, target, holder, otherWindow, otherHolder;
    };
    const Case cases[] = {
        {QStringLiteral("Главное окно"), QStringLiteral("Файл - Сохранить карточку"),
         QStringLiteral("Файл - Открыть изображение"), QStringLiteral("Галерея"),
         QStringLiteral("Файл - Открыть")},
        {QStringLiteral("Галерея"), QStringLiteral("Файл - Сохранить"),
         QStringLiteral("Файл - Открыть"), QStringLiteral("Главное окно"),
         QStringLiteral("Файл - Открыть изображение")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.toStdString());
        // Restored so the holder has Ctrl+O again, whatever the previous case assigned.
        keys.Assign(defaults);
        auto dialog = Open();
        ShortcutListPage& page = Page(*dialog, c.window);
        ASSERT_EQ(KeyColumn(page, c.holder), QStringLiteral("Ctrl+O"));
        Select(page, c.target);
        // Ctrl+F11 belongs to no action, so no note appears.
        Press(page, Qt::Key_F11, Qt::ControlModifier);
        EXPECT_EQ(page.KeyNote()->text(), QString()) << "a free key";
        Press(page, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(page.NewKey()->text(), QStringLiteral("Ctrl+O"));
        EXPECT_EQ(page.KeyNote()->text(),
                  QStringLiteral("Ctrl+O уже назначена команде «%1»; «Назначить» снимет её с той "
                                 "команды.")
                      .arg(c.holder));
        // Assigning moves Ctrl+O to the target and empties the holder's key at once, in the same
        // window.
        Click(page, "BitBtnAssignKey");
        EXPECT_EQ(KeyColumn(page, c.target), QStringLiteral("Ctrl+O"));
        EXPECT_EQ(KeyColumn(page, c.holder), QString()) << "emptied at once";
        EXPECT_EQ(
            page.KeyNote()->text(),
            QStringLiteral("Ctrl+O снята с команды «%1»: теперь у неё нет клавиш.").arg(c.holder));
        EXPECT_EQ(page.CurrentKey()->text(), QStringLiteral("Ctrl+O"));
        EXPECT_TRUE(page.NewKey()->text().isEmpty());

        // The other window's table is separate, so its Ctrl+O holder is untouched.
        page.Windows()->setCurrentText(c.otherWindow);
        EXPECT_EQ(KeyColumn(page, c.otherHolder), QStringLiteral("Ctrl+O"))
            << "the other window keeps its own Ctrl+O";
    }
}

TEST_F(PropertiesDialogTest, OnlyACombinationLongerThanOneCharacterIsAssigned) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // A key that yields a single character, or a modifier alone, is refused.
        QString assigned;  // empty: refused, the designed Ctrl+S stays
    };
    const Case cases[] = {
        {Qt::Key_K, Qt::NoModifier, {}},
        {Qt::Key_7, Qt::NoModifier, {}},
        {Qt::Key_Shift, Qt::ShiftModifier, {}},  // a lone modifier names no key
        {Qt::Key_F5, Qt::NoModifier, QStringLiteral("F5")},
        {Qt::Key_K, Qt::ShiftModifier, QStringLiteral("Shift+K")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        keys.Assign(defaults);
        auto dialog = Open();
        ShortcutListPage& page = Page(*dialog, QStringLiteral("Главное окно"));
        const QString row = QStringLiteral("Файл - Сохранить карточку");
        Select(page, row);
        Press(page, c.key, c.modifiers);
        Click(page, "BitBtnAssignKey");
        // An empty expectation means the press was refused and the designed Ctrl+S stays.
        const QString expected = c.assigned.isEmpty() ? QStringLiteral("Ctrl+S") : c.assigned;
        EXPECT_EQ(KeyColumn(page, row), expected);
        // The stored table agrees with the list, under the window name and the action name.
        EXPECT_EQ(QString::fromStdString(keys.Find("FormMain", "ActionSaveCard")->KeyText()),
                  expected);
        EXPECT_TRUE(page.NewKey()->text().isEmpty()) << "the box is emptied either way";
    }
}

TEST_F(PropertiesDialogTest, ClearingAndResettingKeepTheSelectedRowInBothWindows) {
    for (const auto& [window, row, designed] :
         {std::tuple{QStringLiteral("Главное окно"), QStringLiteral("Правка - Назад"),
                     QStringLiteral("Ctrl+Z")},
          std::tuple{QStringLiteral("Галерея"), QStringLiteral("Действия - Уплотнить карточки"),
                     QStringLiteral("Ctrl+Alt+C")}}) {
        SCOPED_TRACE(window.toStdString());
        keys.Assign(defaults);
        auto dialog = Open();
        ShortcutListPage& page = Page(*dialog, window);
        Select(page, row);
        Click(page, "BitBtnClearKey");
        EXPECT_EQ(KeyColumn(page, row), QString());
        EXPECT_EQ(page.CurrentKey()->text(), QStringLiteral("Нет"));

        // With No, the cleared key stays cleared.
        resetAnswer = false;
        Click(page, "BitBtnResetKeys");
        EXPECT_EQ(KeyColumn(page, row), QString()) << "No keeps the edits";

        // With Yes, the designed key returns and the same row stays selected and shown as current.
        resetAnswer = true;
        Click(page, "BitBtnResetKeys");
        EXPECT_EQ(KeyColumn(page, row), designed);
        EXPECT_EQ(page.List()->currentRow(), RowOf(page, row));
        EXPECT_EQ(page.CurrentKey()->text(), designed);
    }
    // Two windows with two reset clicks each: four questions, whichever answer was given.
    EXPECT_EQ(resetQuestions, 4);
}

TEST(PropertiesPromptsTest, TheResetQuestionIsAskedInABoxAndOnlyYesResets) {
    for (const auto& [button, resets] :
         {std::pair{QMessageBox::Yes, true}, std::pair{QMessageBox::No, false}}) {
        // The init-capture copies the structured binding into the lambda.
        test::OnNextModal([button = button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Сброс"));
            EXPECT_EQ(box->text(),
                      QStringLiteral("Сбросить все комбинации клавиш на значения по умолчанию?"));
            box->button(button)->click();
        });
        // PropertiesPrompts::Dialogs() gives the box-based prompts, whose answer is true only for
        // Yes.
        EXPECT_EQ(PropertiesPrompts::Dialogs().confirmReset(nullptr), resets);
    }
}

TEST_F(PropertiesDialogTest, TheKeyBoxNamesCombinationsAsTheSettingsFileStoresThem) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    // Shift comes before Ctrl, Ctrl before Alt; a shifted digit is named by its digit, the keypad
    // as "Num", and a lone modifier or a Cyrillic letter gives no text.
    const Case cases[] = {
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "Shift+Ctrl+S"},
        {Qt::Key_C, Qt::AltModifier | Qt::ControlModifier, "Ctrl+Alt+C"},
        {Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier, "Shift+Ctrl+1"},
        {Qt::Key_F8, Qt::NoModifier, "F8"},
        {Qt::Key_PageDown, Qt::AltModifier, "Alt+PgDn"},
        {Qt::Key_5, Qt::KeypadModifier | Qt::ControlModifier, "Ctrl+Num 5"},
        {Qt::Key_Control, Qt::ControlModifier, ""},
        {0x0410, Qt::ControlModifier, ""},  // a Cyrillic letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutToText(KeyCodeOfPress(c.key, c.modifiers)), c.text) << c.text;
    }
    auto dialog = Open();
    HotKeyEdit* box = dialog->ShortcutPage().NewKey();
    QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
    // A lone Ctrl press after Ctrl+B keeps the combination, and Backspace then empties the box.
    QTest::keyClick(box, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("Ctrl+B")) << "a modifier alone keeps the combination";
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_TRUE(box->text().isEmpty());
}

TEST_F(PropertiesDialogTest, EnterPressesOkAndEscapeCancelsButInTheKeyBoxOnlyLeavesIt) {
    for (const auto& [key, result] : {std::pair{Qt::Key_Return, QDialog::Accepted},
                                      std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
        auto dialog = Open();
        dialog->show();
        QPushButton* assign = dialog->findChild<QPushButton*>(QStringLiteral("BitBtnAssignKey"));
        HotKeyEdit* box = dialog->ShortcutPage().NewKey();
        for (QWidget* focus : {static_cast<QWidget*>(box), static_cast<QWidget*>(assign)}) {
            // −1 marks the dialog as untouched, so a result still −1 after the press means the key
            // did not close it.
            dialog->setResult(-1);
            dialog->show();
            QTest::keyClick(focus, key);
            // Only Escape in the key box leaves the dialog; every other pairing ends it with
            // Accepted or Rejected.
            const bool leavesTheBox = focus == box && key == Qt::Key_Escape;
            EXPECT_EQ(dialog->result(), leavesTheBox ? -1 : result)
                << focus->objectName().toStdString();
        }
    }
    // Esc drops the combination being pressed and hands the focus to the list; the next Esc
    // is the dialog's.
    auto dialog = Open();
    ShowActive(*dialog);
    ShortcutListPage& page = dialog->ShortcutPage();
    dialog->findChild<QTabWidget*>()->setCurrentWidget(&page);
    page.NewKey()->setFocus();
    Press(page, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(page.NewKey()->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), page.List());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// The site the ID search asks is set here; OK refuses an address the search could not use
// and keeps the dialog open on that field, with everything else as it was set.
TEST_F(PropertiesDialogTest, TheCatalogueSiteIsShownAndOnlyAWebAddressIsTaken) {
    auto dialog = Open();
    ShowActive(*dialog);
    auto* site = dialog->findChild<QLineEdit*>(QStringLiteral("EditCatalogueSite"));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->text(), QString::fromLatin1(kDefaultCatalogueBaseUrl));
    EXPECT_TRUE(site->toolTip().contains(QStringLiteral("«Обновить»")));
    dialog->findChild<QSpinBox*>(QStringLiteral("SpinEditSnapZone"))->setValue(5);
    // Another tab is current, so the refusal must bring tab 0 back.
    dialog->findChild<QTabWidget*>()->setCurrentIndex(2);
    // A non-web scheme, an address with no scheme, and blanks alone are all refused.
    for (const QString& bad : {QStringLiteral("ftp://catalogue.example/games/"),
                               QStringLiteral("catalogue/games/"), QStringLiteral("  ")}) {
        SCOPED_TRACE(bad.toStdString());
        errors.clear();
        site->setText(bad);
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Адрес сайта каталога игр")));
        EXPECT_EQ(dialog->findChild<QTabWidget*>()->currentIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), site);
    }
    errors.clear();
    // Surrounding spaces are trimmed off the value given back.
    site->setText(QStringLiteral(" https://catalogue.example/games/ "));
    dialog->accept();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Values().catalogueSite, "https://catalogue.example/games/");
    // The snap zone set before the refusals survives them.
    EXPECT_EQ(dialog->Values().snapZone, 5);
}

TEST_F(PropertiesDialogTest, ShorteningIsOfferedOnlyWhileTheGameNameIsShown) {
    ProgramOptions options;
    options.hints.GameName = false;
    auto dialog = Open(options);
    auto* name = dialog->findChild<QCheckBox*>(QStringLiteral("CBCardHintGameName"));
    auto* cut = dialog->findChild<QCheckBox*>(QStringLiteral("CBCardHintGameNameCut"));
    // Shortening stays disabled while the game-name hint is off and follows each click of that
    // box.
    EXPECT_FALSE(cut->isEnabled());
    name->click();
    EXPECT_TRUE(cut->isEnabled());
    name->click();
    EXPECT_FALSE(cut->isEnabled());
}

TEST_F(PropertiesDialogTest, TheControlsShowTheOptionsAndGiveBackWhatIsSet) {
    ProgramOptions options;
    options.templateIndex = 1;
    options.scale = {false, 7, ResizeMethod::Mitchell};
    options.snapMain = true;
    options.snapZone = 9;
    options.spacingH = 3;
    options.spacingV = 11;
    options.scrollByRow = true;
    options.hints = {false, true, true, false};
    auto dialog = Open(options);
    EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("RBOriginal"))->isChecked());
    EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("RBSizePoints"))->isChecked());
    EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("ComboBoxFilter"))->currentText(),
              QStringLiteral("Mitchell"));

    // Choosing this template gives index 0 in place of the 1 the dialog opened with.
    dialog->findChild<QRadioButton*>(QStringLiteral("RBVantrel"))->click();
    // 40 is beyond the spin box's range, so 32 comes back.
    dialog->findChild<QSpinBox*>(QStringLiteral("SpinEditGalSpacingV"))->setValue(40);
    dialog->findChild<QCheckBox*>(QStringLiteral("CBSnapGallery"))->click();
    // Clicking the number hint turns it on; the other hints come back as they were set.
    dialog->findChild<QCheckBox*>(QStringLiteral("CBCardHintNumber"))->click();
    const ProgramOptions got = dialog->Values();
    EXPECT_EQ(got.templateIndex, 0);
    EXPECT_FALSE(got.scale.PerCent);
    EXPECT_EQ(got.scale.Multiplier, 7);
    EXPECT_EQ(got.scale.Filter, ResizeMethod::Mitchell);
    EXPECT_TRUE(got.snapMain);
    EXPECT_TRUE(got.snapGallery);
    EXPECT_EQ(got.snapZone, 9);
    EXPECT_EQ(got.spacingH, 3);
    EXPECT_EQ(got.spacingV, 32) << "the spacing stops at 32";
    EXPECT_TRUE(got.scrollByRow);
    EXPECT_FALSE(got.galleryModal);
    EXPECT_TRUE(got.hints.CardNumber);
    EXPECT_TRUE(got.hints.GameID);
    EXPECT_TRUE(got.hints.GameName);
    EXPECT_FALSE(got.hints.CutGameName);
}

}  // namespace
}  // namespace kw
