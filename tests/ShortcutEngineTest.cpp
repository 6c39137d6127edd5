/*
 * Tests key-combination text and ShortcutTable, which holds one entry per window and action that
 * has a key. The table lets a key move between entries, with at most one holder per window, and
 * can apply the keys back to actions. It can also list one window's rows and save and load them as
 * numbered Form, Action and Shortcut keys in an ini section. CaptureActions fills a table before
 * SetShortcut, LoadFromIni, ApplyTo or FillListView act on it. Loading follows the file's
 * numbering, so a later entry takes a key from an earlier one in the same window.
 */
#include "settings/ShortcutTable.h"

#include <gtest/gtest.h>

#include <fstream>

#include "settings/DesignedActions.h"
#include "settings/IniFile.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

TEST(ShortcutText, TextAndNumericFormsMatch) {
    struct Case {
        const char* text;
        KeyCode shortCut;
    };
    // Each pair must convert both ways. Modifiers combine by OR with a key code, and named keys,
    // the numpad plus and the minus key each have their own code.
    const Case cases[] = {
        {"Ctrl+O", scCtrl | 'O'},
        {"Shift+Ctrl+S", scShift | scCtrl | 'S'},
        {"Ctrl+Alt+C", scCtrl | scAlt | 'C'},
        {"F8", 0x77},
        {"F24", 0x87},
        {"Shift+Ctrl+Alt+Del", scShift | scCtrl | scAlt | 0x2E},
        {"Alt+0", scAlt | '0'},
        {"Ctrl+Num +", scCtrl | 0x6B},
        {"Ctrl+-", scCtrl | 0xBD},
        {"PgDn", 0x22},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutToText(c.shortCut), c.text);
        EXPECT_EQ(TextToShortcut(c.text), c.shortCut) << c.text;
    }
    // Read in any case and modifier order, as the window toolkit writes them.
    EXPECT_EQ(TextToShortcut("ctrl+shift+s"), scShift | scCtrl | 'S');
    EXPECT_EQ(TextToShortcut("Ctrl+PgDown"), scCtrl | 0x22);
    // Each of these reads as 0: an empty text, a modifier with no key, an unknown modifier, a
    // two-letter key, F25 past the last function key, spaces around the plus, and the word
    // DisplayText shows for no key.
    for (const char* bad : {"", "Ctrl+", "Meta+O", "Ctrl+OO", "F25", "Ctrl + O", "Нет"}) {
        EXPECT_EQ(TextToShortcut(bad), 0) << bad;
    }
    EXPECT_EQ(ShortcutToText(0), "");
    EXPECT_EQ(ShortcutToText(scCtrl), "");  // modifiers without a key

    // The window toolkit's spelling, read back to the same combination.
    const std::pair<KeyCode, const char*> portable[] = {
        {scShift | scCtrl | 'S', "Shift+Ctrl+S"},
        {scCtrl | 0x08, "Ctrl+Backspace"},
        {0x22, "PgDown"},
        {scAlt | 0x65, "Alt+Num+5"},
        {0x6B, "Num++"},
        {0, ""},
    };
    // ShortcutToPortableText writes the toolkit's spelling (PgDown, Num+5, Num++). TextToShortcut
    // reads that as well as the table's own form, so either survives a round trip.
    for (const auto& [shortCut, text] : portable) {
        EXPECT_EQ(ShortcutToPortableText(shortCut), text);
        EXPECT_EQ(TextToShortcut(text), shortCut) << text;
    }
}

// The two windows' actions and an engine over them, as the main window holds them.
struct Windows {
    // Each action set is built from its window's design, so every Windows starts with the designed
    // keys.
    DesignedActionSet main{MainWindowDesign()};
    DesignedActionSet gallery{GalleryWindowDesign()};

    // The main window is captured first, so its entries come first, and so do their numbers when
    // the table is saved.
    void Capture(ShortcutTable& engine) const {
        engine.CaptureActions(main.Actions(), "Главное окно");
        engine.CaptureActions(gallery.Actions(), "Галерея");
    }
    // Key texts in entry order, used to compare whole tables.
    std::vector<std::string> Keys(const ShortcutTable& engine) const {
        std::vector<std::string> keys;
        for (int i = 0; i < engine.Count(); ++i) {
            keys.push_back(engine.At(i)->KeyText());
        }
        return keys;
    }
};

TEST(ShortcutTable, CapturesTheDesignedKeysOfBothWindows) {
    Windows windows;
    ShortcutTable engine;
    windows.Capture(engine);
    // Only actions with a key become entries: 20 of the main window's 41 actions and 21 of the
    // gallery's 39.
    ASSERT_EQ(engine.Count(), 41);
    // Each window is listed once, as form name = caption.
    EXPECT_EQ(engine.FormNames,
              (std::vector<std::string>{"FormMain=Главное окно", "FormGallery=Галерея"}));
    EXPECT_EQ(engine.Captions(), (std::vector<std::string>{"Главное окно", "Галерея"}));
    const ShortcutEntry* first = engine.At(0);
    EXPECT_EQ(first->BoundAction()->Name(), "ActionOpenPicture");
    EXPECT_EQ(first->KeyText(), "Ctrl+O");
    const ShortcutEntry* last = engine.At(40);
    EXPECT_EQ(last->FormName(), "FormGallery");
    EXPECT_EQ(last->BoundAction()->Name(), "ActionZoomReset");
    EXPECT_EQ(last->KeyText(), "Ctrl+0");
    // Capturing again adds nothing; an action that has gained a key joins.
    windows.main.FindAction("ActionExit")->SetShortcut(scCtrl | 'Q');
    // A second capture skips actions already held and adds ActionExit, now with a key, so the
    // count rises by one and no form name repeats.
    windows.Capture(engine);
    EXPECT_EQ(engine.Count(), 42);
    EXPECT_EQ(engine.FormNames.size(), 2u);
    // Find matches both names without regard to case, and gives null for an action the window does
    // not have.
    EXPECT_EQ(engine.Find("formmain", "ACTIONEXIT")->KeyText(), "Ctrl+Q");
    EXPECT_EQ(engine.Find("FormGallery", "ActionExit"), nullptr);
}

TEST(ShortcutTable, AKeyBelongsToOneActionPerWindow) {
    Windows windows;
    ShortcutTable engine;
    windows.Capture(engine);
    ShortcutEntry* const open = engine.Find("FormMain", "ActionOpenPicture");
    // The entry a key would be taken from, named before it is.
    EXPECT_EQ(engine.Find("FormMain", "ActionSaveCard")->HolderOf("ctrl+o"), open);
    EXPECT_EQ(open->HolderOf("Ctrl+O"), nullptr) << "its own key is taken from no one";
    EXPECT_EQ(engine.Find("FormMain", "ActionSaveCard")->HolderOf(""), nullptr);
    // Moving Ctrl+O to ActionSaveCard clears it from ActionOpenPicture in the same window only;
    // the gallery's ActionOpen keeps its Ctrl+O.
    engine.SetShortcut("FormMain", "ActionSaveCard", "Ctrl+O");
    EXPECT_EQ(engine.Find("FormMain", "ActionOpenPicture")->KeyText(), "");
    // An entry without a key stays in the table, showing the word for none.
    EXPECT_EQ(engine.Find("FormMain", "ActionOpenPicture")->DisplayText(), "Нет");
    EXPECT_EQ(engine.Find("FormGallery", "ActionOpen")->KeyText(), "Ctrl+O");
    // Key texts compare without regard to case.
    engine.SetShortcut("FormMain", "ActionHelp", "ctrl+o");
    EXPECT_EQ(engine.Find("FormMain", "ActionSaveCard")->KeyText(), "");
    // Unknown action or window names change nothing and add no entry.
    engine.SetShortcut("FormMain", "NoSuchAction", "F1");
    engine.SetShortcut("FormNowhere", "ActionHelp", "F1");
    EXPECT_EQ(engine.Count(), 41);

    // ApplyTo writes each entry's key to the matching action: ActionHelp gets the Ctrl+O it took,
    // and ActionOpenPicture gets 0.
    engine.ApplyTo(windows.main.Actions());
    EXPECT_EQ(windows.main.FindAction("ActionHelp")->Shortcut(), scCtrl | 'O');
    EXPECT_EQ(windows.main.FindAction("ActionOpenPicture")->Shortcut(), 0);
    EXPECT_EQ(windows.main.FindAction("ActionExit")->Shortcut(), 0);  // no entry: unchanged
    EXPECT_EQ(windows.gallery.FindAction("ActionOpen")->Shortcut(), scCtrl | 'O');
}

TEST(ShortcutTable, ListRowsOfOneWindowSortedByText) {
    Windows windows;
    ShortcutTable engine;
    windows.Capture(engine);
    engine.SetShortcut("FormGallery", "ActionSave", "");
    // FillListView takes a caption, matched without regard to case even in Cyrillic, and gives
    // nothing for a caption no window has.
    EXPECT_FALSE(engine.FillListView("Окно").has_value());
    const auto rows = engine.FillListView("ГАЛЕРЕЯ");
    ASSERT_TRUE(rows.has_value());
    // All 21 gallery entries are listed, including ActionSave, whose key was just cleared.
    ASSERT_EQ(rows->size(), 21u);
    EXPECT_EQ(rows->front().text, "Вид - Крупнее");
    EXPECT_EQ(rows->front().keyText, "Ctrl+=");
    EXPECT_EQ(rows->back().text, "Файл - Сохранить как...");
    for (size_t i = 1; i < rows->size(); ++i) {
        EXPECT_LT((*rows)[i - 1].text,
                  (*rows)[i].text);  // plain Cyrillic: code order is alphabetical
    }
    // Each row keeps a pointer to its entry, so a row leads back to the table entry it shows.
    const auto save = std::find_if(rows->begin(), rows->end(), [](const ShortcutRow& r) {
        return r.text == "Файл - Сохранить";
    });
    ASSERT_NE(save, rows->end());
    EXPECT_EQ(save->keyText, "");
    EXPECT_EQ(save->entry, engine.Find("FormGallery", "ActionSave"));
}

TEST(ShortcutTable, AllEntriesSurviveASaveAndLoad) {
    test::TempDir dir;
    const auto ini = dir / "Kardwerk.ini";
    // A longer list saved before: its keys beyond the new Count stay in the file.
    std::ofstream(ini) << "[Shortcuts]\nCount=45\nForm45=FormMain\nAction45=ActionHelp\n"
                          "Shortcut45=F2\n[Jpeg]\nCompression=70\n";
    Windows windows;
    ShortcutTable saved;
    windows.Capture(saved);
    saved.SetShortcut("FormMain", "ActionSaveCard", "Ctrl+O");
    saved.SetShortcut("FormGallery", "ActionZoomReset", "F12");  // the last entry
    saved.SetShortcut("FormGallery", "ActionHelp", "");
    // SaveToIni rewrites Count and its own entries but leaves the old entry 45 and the [Jpeg]
    // section in the file.
    saved.SaveToIni(ini);
    EXPECT_EQ(IniFile(ini).ReadInteger("Shortcuts", "Count", 0), 41);
    EXPECT_EQ(IniFile(ini).ReadString("Shortcuts", "Shortcut45", ""), "F2");
    EXPECT_EQ(IniFile(ini).ReadInteger("Jpeg", "Compression", 0), 70);

    Windows restartedWindows;
    ShortcutTable loaded;
    restartedWindows.Capture(loaded);
    // A fresh table over fresh windows takes every saved key, including the cleared gallery
    // ActionHelp and F12 on the last entry.
    loaded.LoadFromIni(ini);
    EXPECT_EQ(restartedWindows.Keys(loaded), windows.Keys(saved));
    EXPECT_EQ(loaded.At(40)->KeyText(), "F12");
    EXPECT_EQ(loaded.Find("FormMain", "ActionHelp")->KeyText(), "F1");  // entry 45 not read
}

TEST(ShortcutTable, LoadingAppliesTheEntriesInFileOrder) {
    test::TempDir dir;
    const auto ini = dir / "Kardwerk.ini";
    // Section and key names are written in lower or mixed case here. Entries 1 and 2 both want
    // Ctrl+O in the main window. Entry 3 names an unknown window, entry 4 an unknown key, entry 6
    // is absent because its keys are spelt 06, and entry 7 lies past Count.
    std::ofstream(ini) << "[shortcuts]\ncount=6\n"
                          "form1=FormMain\naction1=ActionSaveCard\nshortcut1=Ctrl+O\n"
                          "Form2=FormMain\nAction2=ActionOpenPicture\nShortcut2=Ctrl+O\n"
                          "Form3=FormNowhere\nAction3=ActionHelp\nShortcut3=F5\n"
                          "Form4=FormGallery\nAction4=ActionHelp\nShortcut4=Hyper+X\n"
                          "Form06=FormMain\nAction06=ActionUndo\nShortcut06=F6\n"
                          "Form7=FormMain\nAction7=ActionRedo\nShortcut7=F7\n";
    Windows windows;
    ShortcutTable engine;
    windows.Capture(engine);
    engine.LoadFromIni(ini);
    EXPECT_EQ(engine.Find("FormMain", "ActionOpenPicture")->KeyText(), "Ctrl+O");
    // Entry 2, read after entry 1, takes Ctrl+O away from ActionSaveCard.
    EXPECT_EQ(engine.Find("FormMain", "ActionSaveCard")->KeyText(), "");
    // Entry 3 is skipped, so the main ActionHelp keeps its designed F1.
    EXPECT_EQ(engine.Find("FormMain", "ActionHelp")->KeyText(), "F1");
    EXPECT_EQ(engine.Find("FormMain", "ActionUndo")->KeyText(),
              "Ctrl+Z");  // "Action06" is no entry 6
    EXPECT_EQ(engine.Find("FormMain", "ActionRedo")->KeyText(), "Ctrl+Y");  // beyond Count
    // A key text that names no key is kept as text but gives the action no key.
    EXPECT_EQ(engine.Find("FormGallery", "ActionHelp")->KeyText(), "Hyper+X");
    engine.ApplyTo(windows.gallery.Actions());
    // The kept text is no key, so the action is given 0.
    EXPECT_EQ(windows.gallery.FindAction("ActionHelp")->Shortcut(), 0);

    ShortcutTable untouched;
    windows.Capture(untouched);
    // A missing file leaves the captured keys as they were, and loading does not create it.
    untouched.LoadFromIni(dir / "missing.ini");
    EXPECT_EQ(windows.Keys(untouched)[0], "Ctrl+O");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.ini"));
}

// A section saved before the gallery's later commands existed: its 33 entries keep their keys,
// even one the later commands were designed with; those that were free keep the designed ones.
TEST(ShortcutTable, AnOlderSectionLoadsAsItWasSaved) {
    test::TempDir dir;
    const auto ini = dir / "Kardwerk.ini";
    {
        Windows windows;
        ShortcutTable older;
        windows.Capture(older);
        std::ofstream out(ini);
        out << "[Shortcuts]\nCount=33\n";
        // The first 33 entries of a current table are written out as an older file, with
        // ActionCardsShuffle's key replaced by Ctrl+Z.
        for (int n = 1; n <= 33; ++n) {
            const ShortcutEntry* entry = older.At(n - 1);
            const bool shuffle = entry->BoundAction()->Name() == "ActionCardsShuffle";
            out << "Form" << n << "=" << entry->FormName() << "\nAction" << n << "="
                << entry->BoundAction()->Name() << "\nShortcut" << n << "="
                << (shuffle ? "Ctrl+Z" : entry->KeyText()) << "\n";
        }
    }
    Windows windows;
    ShortcutTable engine;
    windows.Capture(engine);
    engine.LoadFromIni(ini);
    EXPECT_EQ(engine.Find("FormGallery", "ActionCardsShuffle")->KeyText(), "Ctrl+Z");
    // The gallery's ActionUndo, a later command, loses its key to the shuffle entry loaded from
    // the file, since a key has one holder per window; the main window's ActionUndo keeps its own.
    EXPECT_EQ(engine.Find("FormGallery", "ActionUndo")->KeyText(), "");
    EXPECT_EQ(engine.Find("FormGallery", "ActionRedo")->KeyText(), "Ctrl+Y");
    EXPECT_EQ(engine.Find("FormMain", "ActionUndo")->KeyText(), "Ctrl+Z");
    EXPECT_EQ(engine.Find("FormGallery", "ActionPasteLook")->KeyText(), "Shift+Ctrl+V");
}

TEST(ShortcutTable, AHugeCountInADamagedFileLoadsQuickly) {
    test::TempDir dir;
    const auto ini = dir / "Kardwerk.ini";
    {
        std::ofstream out(ini);
        // Count claims over two billion entries, but only 20000 follow. All are for the main
        // window's ActionUndo, with keys cycling through F1..F12.
        out << "[Shortcuts]\nCount=2147483647\n";
        for (int n = 1; n <= 20000; ++n) {
            out << "Form" << n << "=FormMain\nAction" << n << "=ActionUndo\nShortcut" << n << "=F"
                << (n % 12 + 1) << "\n";
        }
    }
    Windows windows;
    ShortcutTable engine;
    windows.Capture(engine);
    // Loading must still reach entry 20000, the last one applied, without walking the whole
    // claimed Count.
    engine.LoadFromIni(ini);
    EXPECT_EQ(engine.Find("FormMain", "ActionUndo")->KeyText(), "F9");  // 20000 % 12 + 1
}

TEST(ShortcutTable, ResetCopiesTheDesignedKeysWithoutSharingThem) {
    test::TempDir dir;
    Windows windows;
    ShortcutTable defaults;
    ShortcutTable current;
    windows.Capture(defaults);
    windows.Capture(current);
    current.SetShortcut("FormMain", "ActionUndo", "F9");
    // Assign copies the other table's entries and form names. Assigning a table to itself leaves
    // it as it was.
    current.Assign(defaults);
    current.Assign(current);
    EXPECT_EQ(windows.Keys(current), windows.Keys(defaults));
    EXPECT_EQ(current.FormNames, defaults.FormNames);
    // Editing after the reset changes only the current keys.
    current.SetShortcut("FormMain", "ActionSaveCard", "Ctrl+O");
    // The copies are separate: taking Ctrl+O for ActionSaveCard in current clears
    // ActionOpenPicture there, while defaults keeps both designed keys.
    EXPECT_EQ(current.Find("FormMain", "ActionOpenPicture")->KeyText(), "");
    EXPECT_EQ(defaults.Find("FormMain", "ActionOpenPicture")->KeyText(), "Ctrl+O");
    EXPECT_EQ(defaults.Find("FormMain", "ActionSaveCard")->KeyText(), "Ctrl+S");

    current.Assign(defaults);
    current.SaveToIni(dir / "Kardwerk.ini");
    const IniFile ini(dir / "Kardwerk.ini");
    // Saved numbers start at 1, so Form1 names entry 0. Entry 30 is the gallery's tenth, after the
    // main window's 20.
    EXPECT_EQ(ini.ReadString("Shortcuts", "Form1", ""), "FormMain");
    EXPECT_EQ(ini.ReadString("Shortcuts", "Action1", ""), "ActionOpenPicture");
    EXPECT_EQ(ini.ReadString("Shortcuts", "Shortcut1", ""), "Ctrl+O");
    EXPECT_EQ(ini.ReadString("Shortcuts", "Action30", ""), "ActionCardsCompress");
    EXPECT_EQ(ini.ReadString("Shortcuts", "Shortcut30", ""), "Ctrl+Alt+C");
}

}  // namespace
}  // namespace kw
