/*
 * Checks the RecentFiles list: newest first, with one entry for paths that lead to the same file,
 * capped at the limit given to the constructor. It also checks saving to and loading from the
 * RecentGalleries section of an IniDocument. A bad entry is dropped there without losing the
 * others, and other sections are kept.
 */
#include "settings/RecentFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "settings/IniDocument.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

// Turns a brace list into a vector so it can be compared with Items().
std::vector<fs::path> Paths(std::initializer_list<fs::path> paths) {
    return paths;
}

TEST(RecentFiles, NewestFirstEachFileOnceAtMostTheLimit) {
    test::TempDir dir;
    fs::create_directory(dir / "sub");
    // a.pxk must exist for the symlink to point at it; the b, c and d files are never created.
    std::ofstream(dir / "a.pxk").put('x');
    fs::create_symlink(dir / "a.pxk", dir / "link.pxk");
    RecentFiles recent(3);
    recent.Add(dir / "a.pxk");
    recent.Add(dir / "b.pxk");
    // The same file again, through "..", and through a link: it moves to the front.
    recent.Add(dir / "sub" / ".." / "b.pxk");
    // The newest spelling replaces the older entry for the same file.
    EXPECT_EQ(recent.Items(), Paths({dir / "sub" / ".." / "b.pxk", dir / "a.pxk"}));
    // The link resolves to a.pxk, so it takes the place of that entry.
    recent.Add(dir / "link.pxk");
    EXPECT_EQ(recent.Items(), Paths({dir / "link.pxk", dir / "sub" / ".." / "b.pxk"}));
    recent.Add(dir / "c.pxk");
    // A fourth distinct file pushes the oldest entry past the limit of 3.
    recent.Add(dir / "d.pxk");
    EXPECT_EQ(recent.Items(), Paths({dir / "d.pxk", dir / "c.pxk", dir / "link.pxk"}));
    recent.Remove(dir / "a.pxk");  // the link's target
    // Removing a path that isn't in the list changes nothing.
    recent.Remove(dir / "gone.pxk");
    EXPECT_EQ(recent.Items(), Paths({dir / "d.pxk", dir / "c.pxk"}));
}

TEST(RecentFiles, TheSectionReadsBackAndADamagedEntryCostsOnlyItself) {
    RecentFiles recent(8);
    recent.Add("/g/one.pxk");
    // The space must survive the save and load.
    recent.Add("/g/two .pxk");
    // The Gallery section must outlast Save, and the old File7 entry must not.
    IniDocument ini = IniDocument::Parse("[Gallery]\nZoom=2\n[RecentGalleries]\nFile7=/old.pxk\n");
    recent.Save(ini);
    const std::string text = ini.Serialize();
    EXPECT_EQ(text.find("File7"), std::string::npos);  // the old section is replaced
    RecentFiles restarted(8);
    restarted.Load(IniDocument::Parse(text));
    EXPECT_EQ(restarted.Items(), recent.Items());
    EXPECT_EQ(ini.ReadInteger("Gallery", "Zoom", 0), 2);

    // The entries dropped here are a relative path, an empty value, a value with raw 0xFF 0xFE
    // bytes, the repeat of /a.pxk, and File9, whose number is past the limit of 8.
    restarted.Load(IniDocument::Parse(
        "[RecentGalleries]\nFile1=relative.pxk\nFile2=\nFile3=\xff\xfe.pxk\nFile4=/a.pxk\n"
        "File5=/b.pxk\nFile6=/a.pxk\nFile9=/past-the-limit.pxk\n"));
    EXPECT_EQ(restarted.Items(), Paths({"/a.pxk", "/b.pxk"}));
    // An older file without the section.
    restarted.Load(IniDocument::Parse("[Gallery]\nWidth=700\n"));
    EXPECT_TRUE(restarted.Items().empty());
}

}  // namespace
}  // namespace kw
