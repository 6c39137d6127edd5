/*
 * Tests work the gallery window's dialogs through test::ScriptedPrompts. Each command's dialog is
 * handed to the next function queued in prompts.dialogWork, which works it by object name and
 * returns whether it ends with OK. prompts.answers and prompts.files give the answers to message
 * boxes and file choosers, and prompts.asked records each message shown. The fixture's gallery has
 * the set name SET, a card numbered 4711 at place 0 and a rare card numbered 12 at place 2. The
 * tests check the model, the changed mark, the rendered place pictures and the settings file after
 * OK and after Cancel.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "base/Cp1251.h"
#include "base/FileIo.h"
#include "settings/IniFile.h"
#include "tests/GalleryTestSupport.h"
#include "tests/gui/GalleryTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// The title function handed to the window ignores both arguments and gives "Game" for any page.
std::string Title(std::string_view, bool) {
    return "Game";
}

// A missing widget is reported by name as a non-fatal failure, and null is returned.
template <typename Widget>
Widget* Find(QDialog& dialog, const char* name) {
    Widget* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Reads up to a megabyte of the file as raw bytes, without any code-page conversion, so
// comparisons are made on the cp1251 bytes.
std::string TextOf(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path, 1 << 20);
    return {bytes.begin(), bytes.end()};
}

class GalleryDialogsTest : public test::GuiTest {
protected:
    // The model is filled in the constructor and Refresh renders the places, all before SetUp
    // shows the window.
    GalleryDialogsTest() {
        gallery.SetPrompts(prompts.Prompts());
        gallery.Model().Params().SetSetName("SET");
        test::PutCard(gallery.Model(), 0, "4711");
        test::PutCard(gallery.Model(), 2, "12", CardKind::Rare);
        gallery.Refresh();
    }
    void SetUp() override { test::ShowActive(gallery); }
    void Select(int index) {
        // A left click inside the place's image selects that place.
        QTest::mouseClick(gallery.PlaceImage(index), Qt::LeftButton, {}, {60, 80});
        QApplication::processEvents();
    }
    // Runs a command whose dialog is worked by `work`.
    void Run(const char* action, std::function<bool(QDialog&)> work) {
        // The work is queued before the action is triggered because the command opens its dialog
        // inside the trigger.
        prompts.dialogWork.push_back(std::move(work));
        gallery.Action(action)->trigger();
        QApplication::processEvents();
    }
    QImage PlacePicture(int index) { return gallery.PlaceImage(index)->Picture(); }

    test::ScriptedPrompts prompts;
    GalleryWindow gallery{nullptr, Title};
};

TEST_F(GalleryDialogsTest, CardDialogWritesTheCardOnOkAndNothingOnCancel) {
    // Place 2 is selected so that the card dialog opens on the rare card.
    Select(2);
    const GalleryCardData before = gallery.Model().Place(2).Data();
    const QImage shown = PlacePicture(2);
    Run("ActionCardParams", [](QDialog& d) {
        d.findChild<QLineEdit*>("EditGameName1")->setText("Другая игра");
        EXPECT_FALSE(d.findChild<QRadioButton*>("RBCommon")->isChecked());
        QApplication::clipboard()->setText("x7-b 9");
        auto* number = Find<QLineEdit>(d, "EditGameNumber");
        number->clear();
        // The pasted text goes through the field's input filter just as typed text would.
        number->paste();
        Find<QRadioButton>(d, "RBCommon")->setChecked(true);
        return false;
    });
    // The dialog returned false, so none of the edits reach the card, and the gallery stays
    // unchanged.
    EXPECT_EQ(gallery.Model().Place(2).Data(), before);
    EXPECT_FALSE(gallery.Changed());

    QString caption;
    Run("ActionCardParams", [&caption](QDialog& d) {
        caption = d.windowTitle();
        auto* number = Find<QLineEdit>(d, "EditGameNumber");
        EXPECT_EQ(number->text(), "12");
        // The ID search waits for the games list.
        QAction* search = d.findChild<QAction*>("ButtonSearchId");
        EXPECT_FALSE(search->isEnabled());
        EXPECT_FALSE(search->toolTip().isEmpty());
        d.findChild<QLineEdit*>("EditGameName1")->setText("Другая игра");
        d.findChild<QCheckBox*>("CBCenterName")->setChecked(true);
        QApplication::clipboard()->setText("x7-b 9");
        number->clear();
        number->paste();
        // "x7-b 9" becomes "X7B9": the letters are raised to capitals, and the dash and the space
        // are dropped.
        EXPECT_EQ(number->text(), "X7B9");
        Find<QRadioButton>(d, "RBUnique")->setChecked(true);
        return true;
    });
    // Place index 2 shows as #03 in the caption.
    EXPECT_EQ(caption, "Карточка #03");
    const GalleryCardData& after = gallery.Model().Place(2).Data();
    // The name is stored in cp1251, not as UTF-8.
    EXPECT_EQ(after.GameName(), cp1251::FromUtf8("Другая игра"));
    EXPECT_EQ(after.GameNumber(), "X7B9");
    EXPECT_TRUE(after.CenterGameName());
    // RBUnique was chosen, and the card's type byte reads 2.
    EXPECT_EQ(after.CardTypeByte(), 2);
    EXPECT_TRUE(gallery.Changed());
    // The card is rendered again with its new data.
    EXPECT_NE(PlacePicture(2), shown);
}

TEST_F(GalleryDialogsTest, CardDialogTakesTheIdPickedFromTheGamesList) {
    // The picker ignores its parent and always picks "NA".
    gallery.SetGameIdPicker([](QWidget*) { return QStringLiteral("NA"); });
    // A double-click on a card opens its dialog.
    prompts.dialogWork.push_back([](QDialog& d) {
        QAction* search = d.findChild<QAction*>("ButtonSearchId");
        EXPECT_EQ(d.windowTitle(), "Карточка #01");
        EXPECT_TRUE(search->isEnabled());
        search->trigger();
        return true;
    });
    Select(0);
    QTest::mouseDClick(gallery.PlaceImage(0), Qt::LeftButton, {}, {60, 80});
    QApplication::processEvents();
    // An empty queue shows that the double-click opened the dialog and the queued work ran.
    EXPECT_TRUE(prompts.dialogWork.empty());
    EXPECT_EQ(gallery.Model().Place(0).Data().GameNumber(), "NA");
}

TEST_F(GalleryDialogsTest, ParamsDialogShowsTheGalleryAndCleansTheSetName) {
    GalleryParams& p = gallery.Model().Params();
    // A limit of 1016 shows as 16 in the size box, with the box checked.
    p.SetJpegLimit(1016);
    p.SetJpegQuality(64);
    p.SetGeneratorLock(0);
    const QImage shown = PlacePicture(0);
    Run("ActionSetParams", [](QDialog& d) {
        EXPECT_TRUE(Find<QCheckBox>(d, "CheckBoxMaxSize")->isChecked());
        EXPECT_EQ(Find<QSpinBox>(d, "SpinEditMaxSize")->value(), 16);
        EXPECT_TRUE(Find<QSpinBox>(d, "SpinEditMaxSize")->isEnabled());
        // While the size limit is on, the quality slider is disabled.
        EXPECT_FALSE(Find<QSlider>(d, "TrackBarQuality")->isEnabled());
        EXPECT_EQ(Find<QLabel>(d, "Label3")->text(), "Качество JPEG (64):");
        // Locking the seed freezes it and its buttons; unlocking frees them.
        auto* seed = Find<QSpinBox>(d, "SpinEditSeedInit");
        auto* lock = Find<QCheckBox>(d, "CBSeedInitLock");
        // A random seed is drawn first, so that Clear has something to reset.
        Find<QToolButton>(d, "SpeedButtonSeedRandom")->click();
        lock->click();
        EXPECT_TRUE(seed->isReadOnly());
        EXPECT_FALSE(Find<QToolButton>(d, "SpeedButtonSeedClear")->isEnabled());
        lock->click();
        EXPECT_TRUE(Find<QToolButton>(d, "SpeedButtonSeedClear")->isEnabled());
        Find<QToolButton>(d, "SpeedButtonSeedClear")->click();
        EXPECT_EQ(seed->value(), 0);
        seed->setValue(12345);
        // Turning the size limit off enables the quality slider.
        Find<QCheckBox>(d, "CheckBoxMaxSize")->click();
        EXPECT_TRUE(Find<QSlider>(d, "TrackBarQuality")->isEnabled());
        Find<QSlider>(d, "TrackBarQuality")->setValue(70);
        // The label follows the slider's value.
        EXPECT_EQ(Find<QLabel>(d, "Label3")->text(), "Качество JPEG (70):");
        QApplication::clipboard()->setText("ab-c 1");
        auto* setName = Find<QLineEdit>(d, "EditSetName");
        setName->clear();
        setName->paste();
        Find<QRadioButton>(d, "RBAsk")->setChecked(true);
        Find<QCheckBox>(d, "CBCRCSVF")->setChecked(true);
        return true;
    });
    // "ab-c 1" becomes "ABC1" by the same filter that card numbers go through.
    EXPECT_EQ(p.SetName(), "ABC1");
    // The limit keeps its 16 although the size limit was switched off.
    EXPECT_EQ(p.JpegLimit(), 16);
    EXPECT_EQ(p.JpegQuality(), 70);
    EXPECT_EQ(p.GeneratorSeed(), 12345);
    // RBAsk maps to FileReplaceMode::Ask.
    EXPECT_EQ(p.ReplaceMode(), static_cast<uint8_t>(FileReplaceMode::Ask));
    // Only the SFV checksum was ticked; the text checksum stays 0.
    EXPECT_EQ(p.CRCSfv(), 1);
    EXPECT_EQ(p.CRCTxt(), 0);
    EXPECT_TRUE(gallery.windowTitle().contains("[ABC1]"));
    EXPECT_NE(PlacePicture(0), shown);  // the set name is on every card

    // Only the comment: marked changed, cards as they were; Cancel changes nothing.
    gallery.SetChanged(false);
    // The picture after the rename is kept to show that a change to the comment alone renders
    // nothing again.
    const QImage renamed = PlacePicture(0);
    Run("ActionSetParams", [](QDialog& d) {
        Find<QLineEdit>(d, "EditComment")->setText("Комментарий");
        return true;
    });
    EXPECT_EQ(p.Comment(), cp1251::FromUtf8("Комментарий"));
    EXPECT_TRUE(gallery.Changed());
    EXPECT_EQ(PlacePicture(0), renamed);
    gallery.SetChanged(false);
    // A copy of the parameters is taken to show that Cancel leaves all of them as they were.
    const GalleryParams kept = p;
    Run("ActionSetParams", [](QDialog& d) {
        Find<QLineEdit>(d, "EditSetName")->setText("OTHER");
        return false;
    });
    EXPECT_EQ(p, kept);
    EXPECT_FALSE(gallery.Changed());
}

// Cyrillic letters typed into a code field used to vanish without a word, as the card properties
// window already says; the dialogs say which characters are not taken and why.
TEST_F(GalleryDialogsTest, CodeFieldsSayWhatTheyDrop) {
    // Place 0 is selected so that the card dialog has a card to open.
    Select(0);
    for (const auto& [action, field] : {std::pair{"ActionSetParams", "EditSetName"},
                                        std::pair{"ActionCardParams", "EditGameNumber"}}) {
        SCOPED_TRACE(field);
        Run(action, [field](QDialog& d) {
            auto* edit = Find<QLineEdit>(d, field);
            edit->clear();
            edit->insert(QStringLiteral("Сет1"));
            // Of "Сет1" only the digit is taken, and the tool tip names the run of letters that
            // was dropped.
            EXPECT_EQ(edit->text(), QStringLiteral("1"));
            EXPECT_EQ(QToolTip::text(), QStringLiteral("«Сет» не вводится: здесь только латинские "
                                                       "буквы A–Z и цифры 0–9."))
                << QToolTip::text().toStdString();
            return false;
        });
        // The tip is hidden so that the next field's check sees only its own text.
        QToolTip::hideText();
    }
}

TEST_F(GalleryDialogsTest, DefaultsButtonWritesErasesOrKeepsAndNewGalleriesTakeThem) {
    IniFile settings(SettingsFile());
    // Each round queues the answer to the question, edits the set name, quality and replace mode,
    // and clicks the defaults button. It then returns false, so the dialog's own values are not
    // taken.
    auto saveDefaults = [&](QMessageBox::StandardButton answer) {
        prompts.answers.push_back(answer);
        bool stayedOpen = false;
        Run("ActionSetParams", [&](QDialog& d) {
            Find<QLineEdit>(d, "EditSetName")->setText("DEF");
            Find<QSlider>(d, "TrackBarQuality")->setValue(66);
            Find<QRadioButton>(d, "RBSkip")->setChecked(true);
            Find<QPushButton>(d, "BitBtnSaveDefaults")->click();
            // A result of 0 means that the defaults button left the dialog open.
            stayedOpen = d.result() == 0;
            return false;
        });
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(prompts.asked.back().caption, "Внимание");
        EXPECT_EQ(prompts.asked.back().icon, QMessageBox::Question) << "a question shows its icon";
        EXPECT_EQ(prompts.asked.back().escape, QMessageBox::No);  // closing keeps the defaults
    };
    auto newGallery = [&]() -> const GalleryParams& {
        // The mark is cleared first so that the new gallery is made from an unchanged one.
        gallery.SetChanged(false);
        gallery.Action("ActionNew")->trigger();
        return gallery.Model().Params();
    };

    saveDefaults(QMessageBox::Yes);
    const GalleryParams& fresh = newGallery();
    EXPECT_EQ(fresh.SetName(), "DEF");
    EXPECT_EQ(fresh.JpegQuality(), 66);
    EXPECT_EQ(fresh.ReplaceMode(), static_cast<uint8_t>(FileReplaceMode::Skip));
    const std::string written = TextOf(SettingsFile());
    // The chosen RBSkip is written as CardSaveReplace=1.
    EXPECT_NE(written.find("CardSaveReplace=1"), std::string::npos);

    saveDefaults(QMessageBox::No);
    // The answer No leaves the settings file byte for byte as it was.
    EXPECT_EQ(TextOf(SettingsFile()), written);

    saveDefaults(QMessageBox::Cancel);
    // The answer Cancel removes the whole GalleryDefaults section, and a new gallery falls back to
    // the built-in values below.
    EXPECT_EQ(TextOf(SettingsFile()).find("GalleryDefaults"), std::string::npos);
    const GalleryParams& builtIn = newGallery();
    EXPECT_EQ(builtIn.SetName(), "");
    EXPECT_EQ(builtIn.JpegQuality(), 85);
    EXPECT_EQ(builtIn.JpegLimit(), 16);
    EXPECT_EQ(builtIn.ReplaceMode(), static_cast<uint8_t>(FileReplaceMode::Replace));
    EXPECT_EQ(builtIn.CRCSfv() + builtIn.CRCTxt(), 0);
    EXPECT_EQ(builtIn.GeneratorSeed(), 0);
    EXPECT_EQ(builtIn.GeneratorLock(), 1);
    EXPECT_EQ(builtIn.TemplateIndex(), 1);
}

TEST_F(GalleryDialogsTest, DescriptionLoadsAndSavesCyrillicTextFiles) {
    // The text is turned into cp1251 bytes so that the file holds the code page the dialog reads.
    const std::string cyrillic = cp1251::FromUtf8("Первая строка\nВторая — строка\n");
    WriteFileAtomically(dir / "in.txt",
                        {reinterpret_cast<const uint8_t*>(cyrillic.data()), cyrillic.size()});
    const std::string utf8 = "Не та кодировка";
    WriteFileAtomically(dir / "utf8.txt",
                        {reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()});
    const QString in = QString::fromStdString((dir / "in.txt").string());
    // The file choosers are answered in order: the cp1251 file to open, then the UTF-8 file to
    // open, then the file to save.
    prompts.files = {{in},
                     {QString::fromStdString((dir / "utf8.txt").string())},
                     {QString::fromStdString((dir / "out.txt").string())}};
    QString caption;
    Run("ActionNotes", [&](QDialog& d) {
        caption = d.windowTitle();
        auto* memo = Find<QPlainTextEdit>(d, "MemoComment");
        Find<QPushButton>(d, "BitBtnOpen")->click();
        // The memo shows the cp1251 file decoded to Unicode.
        EXPECT_EQ(memo->toPlainText(), "Первая строка\nВторая — строка\n");
        // A file in another code page is refused with a message; the memo stays.
        Find<QPushButton>(d, "BitBtnOpen")->click();
        EXPECT_EQ(prompts.asked.back().icon, QMessageBox::Warning);
        EXPECT_TRUE(prompts.LastText().contains("UTF-8"));
        EXPECT_EQ(memo->toPlainText(), "Первая строка\nВторая — строка\n");
        memo->moveCursor(QTextCursor::End);
        memo->insertPlainText("Третья");
        Find<QPushButton>(d, "BitBtnSave")->click();
        return true;
    });
    // The caption names the gallery's set.
    EXPECT_EQ(caption, "Описание [SET]");
    // The file is saved in cp1251 with CR LF line breaks, and the typed line gets no break after
    // it.
    const std::string expected = cp1251::FromUtf8("Первая строка\r\nВторая — строка\r\nТретья");
    EXPECT_EQ(TextOf(dir / "out.txt"), expected);
    EXPECT_EQ(gallery.Model().Description(), expected);
    EXPECT_TRUE(gallery.Changed());

    // Closed without OK: the description and the changed mark stay.
    gallery.SetChanged(false);
    Run("ActionNotes", [](QDialog& d) {
        Find<QPlainTextEdit>(d, "MemoComment")->setPlainText("другое");
        return false;
    });
    EXPECT_EQ(gallery.Model().Description(), expected);
    // A close without OK leaves both the description and the unchanged mark.
    EXPECT_FALSE(gallery.Changed());
}

// Отмена drops whatever the memo took, typed or loaded from a file.
TEST_F(GalleryDialogsTest, DescriptionCancelLeavesTheDescriptionAsItWas) {
    const std::string before = cp1251::FromUtf8("Прежнее описание");
    gallery.Model().SetDescription(before);
    const std::string loaded = cp1251::FromUtf8("Из файла");
    WriteFileAtomically(dir / "in.txt",
                        {reinterpret_cast<const uint8_t*>(loaded.data()), loaded.size()});
    prompts.files = {{QString::fromStdString((dir / "in.txt").string())}};
    Run("ActionNotes", [](QDialog& d) {
        auto* memo = Find<QPlainTextEdit>(d, "MemoComment");
        EXPECT_EQ(memo->toPlainText(), "Прежнее описание");
        Find<QPushButton>(d, "BitBtnOpen")->click();
        // The loaded file replaces the memo's whole text.
        EXPECT_EQ(memo->toPlainText(), "Из файла");
        memo->insertPlainText("и набранное");
        Find<QPushButton>(d, "BitBtnCancel")->click();
        // Cancel has closed the dialog already, so this gives false and nothing is taken.
        return d.result() == QDialog::Accepted;
    });
    EXPECT_EQ(gallery.Model().Description(), before);
    EXPECT_FALSE(gallery.Changed());
}

}  // namespace
}  // namespace kw
