/*
 * Tests how gallery default values pass through the Kardwerk.ini settings. NewGalleryParams resets
 * the parameters and then applies whatever the ini holds, so every test reads values back the same
 * way. The cases cover a missing file, the reversed encoding of the template and replace-mode
 * keys, the three answers to the save prompt, and the cutting and clamping of stored values.
 */
#include <gtest/gtest.h>

#include <string>

#include "gallery/Gallery.h"
#include "gallery/GalleryDefaults.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

GalleryParams NewGalleryParams(const IniFile& settings) {
    // The reset comes first so that keys absent from the ini keep their built-in values.
    GalleryParams params = ResetGalleryParams();
    ApplyGalleryDefaults(params, settings);
    return params;
}

TEST(GalleryDefaults, MissingFileGivesTheBuiltInDefaults) {
    test::TempDir dir;
    const GalleryParams p = NewGalleryParams(IniFile(dir / "Kardwerk.ini"));
    EXPECT_EQ(p.SetName(), "");
    EXPECT_EQ(p.TemplateIndex(), 1);  // the original template
    EXPECT_EQ(p.JpegQuality(), 85);
    EXPECT_EQ(p.JpegLimit(), 16);  // limit off, 16 kB kept
    EXPECT_EQ(p.ReplaceMode(), 1);
    EXPECT_EQ(p.CRCSfv(), 0);
    EXPECT_EQ(p.CRCTxt(), 0);
    EXPECT_EQ(p.GeneratorSeed(), 0);
    EXPECT_EQ(p.GeneratorLock(), 1);
}

TEST(GalleryDefaults, TemplateAndReplaceModeAreEncodedTheOtherWayRound) {
    struct Case {
        int templateKey, replaceKey;
        uint16_t templateIndex;
        uint8_t replaceMode;
    } const cases[] = {{0, 0, 1, 1}, {1, 1, 0, 2}, {7, 2, 1, 0}, {-1, 3, 1, 1}};
    for (const Case& c : cases) {
        test::TempDir dir;
        IniFile ini(dir / "Kardwerk.ini");
        ini.WriteInteger("GalleryDefaults", "Template", c.templateKey);
        // The differently cased section and key still reach the defaults, so names are matched
        // regardless of case.
        ini.WriteInteger("gallerydefaults", "CARDSAVEREPLACE", c.replaceKey);
        const GalleryParams p = NewGalleryParams(ini);
        EXPECT_EQ(p.TemplateIndex(), c.templateIndex) << c.templateKey;
        EXPECT_EQ(p.ReplaceMode(), c.replaceMode) << c.replaceKey;
    }
}

TEST(GalleryDefaults, YesWritesTheDialogValuesCancelErasesThemNoKeepsThem) {
    test::TempDir dir;
    IniFile ini(dir / "Kardwerk.ini");
    // This key in another section is checked later to survive Cancel.
    ini.WriteInteger("Gallery", "SpasingH", 7);

    GalleryParams dialog = ResetGalleryParams();
    dialog.SetSetName("SET");
    dialog.SetComment("\xCA\xE0\xF0\xF2\xE0");  // Карта
    dialog.SetTemplateIndex(0);
    dialog.SetJpegQuality(70);
    // Limit 1012 is stored as JpegFitSize 1 and JpegSize 12; values above 1000 switch the limit
    // on, with the rest giving the size in kB.
    dialog.SetJpegLimit(1012);
    dialog.SetReplaceMode(FileReplaceMode::Ask);
    dialog.SetCRCTxt(1);
    dialog.SetGeneratorSeed(12345);
    dialog.SetGeneratorLock(0);
    AnswerSaveDefaults(SaveDefaultsAnswer::Yes, dialog, ini);
    EXPECT_EQ(ini.ReadString("GalleryDefaults", "Comment", ""), "Карта");
    // Template index 0 and mode Ask are written in the reversed encoding tested above.
    EXPECT_EQ(ini.ReadInteger("GalleryDefaults", "Template", -1), 1);
    EXPECT_EQ(ini.ReadInteger("GalleryDefaults", "CardSaveReplace", -1), 2);
    EXPECT_EQ(ini.ReadString("GalleryDefaults", "JpegFitSize", ""), "1");
    EXPECT_EQ(ini.ReadInteger("GalleryDefaults", "JpegSize", -1), 12);
    EXPECT_EQ(NewGalleryParams(ini), dialog);

    // No leaves the stored values untouched, even when given other parameters.
    AnswerSaveDefaults(SaveDefaultsAnswer::No, ResetGalleryParams(), ini);
    EXPECT_EQ(NewGalleryParams(ini), dialog);

    // Cancel removes the whole GalleryDefaults section but leaves other sections, so reading
    // afterwards matches reading a missing file.
    AnswerSaveDefaults(SaveDefaultsAnswer::Cancel, dialog, ini);
    EXPECT_FALSE(ini.SectionExists("GalleryDefaults"));
    EXPECT_EQ(ini.ReadInteger("Gallery", "SpasingH", 0), 7);
    EXPECT_EQ(NewGalleryParams(ini), NewGalleryParams(IniFile(dir / "none.ini")));
}

TEST(GalleryDefaults, TextsAreCutAndNumbersHeldToTheirRanges) {
    test::TempDir dir;
    IniFile ini(dir / "Kardwerk.ini");
    ini.WriteString("GalleryDefaults", "SetName", std::string(40, 'S'));
    ini.WriteString("GalleryDefaults", "Comment", std::string(300, 'c'));
    ini.WriteInteger("GalleryDefaults", "JpegQuality", 300);
    // Out-of-range numbers are held in range: quality 300 reads back as 100, and lock 0x105 reads
    // back as 1.
    ini.WriteInteger("GalleryDefaults", "GeneratorLock", 0x105);
    const GalleryParams p = NewGalleryParams(ini);
    // Over-long texts are cut, not refused: the set name to 32 characters and the comment to 250.
    EXPECT_EQ(p.SetName(), std::string(32, 'S'));
    EXPECT_EQ(p.Comment(), std::string(250, 'c'));
    EXPECT_EQ(p.JpegQuality(), 100);
    EXPECT_EQ(p.GeneratorLock(), 1);
}

}  // namespace
}  // namespace kw
