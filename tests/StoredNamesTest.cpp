/*
 * Compares what the key objects and window designs produce against literal strings, one
 * expectation per stored name. The first test covers each setting's section and key. It also
 * covers the number-built key names of the shortcut section. The second test covers the form names
 * and the full, ordered action lists of both designed windows.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "settings/DesignedActions.h"
#include "settings/SettingsKeys.h"

// Names that files written by earlier versions, scripts and users' settings rely on. The code
// may call things what it likes; these strings stay as they are.
namespace kw {
namespace {

namespace s = settings;

// Each row pairs the section and name a key object carries with the text it must be written as in
// the file.
TEST(StoredNames, SettingsSectionsAndKeys) {
    // Both halves are string_views, so EXPECT_EQ compares their content.
    struct Row {
        std::string_view section, name, storedSection, storedName;
    };
    // Three rows differ between code and file: Properties::Compact is stored as Shrinked, and
    // Gallery::SpacingH and SpacingV as SpasingH and SpasingV, the spelling the settings tests
    // read back. Several names also recur across sections: Left and Top in Window, Preview and
    // Gallery, CardNumber in Properties and GalleryHint, and SetName and Comment in two sections
    // each.
    const Row rows[] = {
        {s::Window::Maximized.section, s::Window::Maximized.name, "Window", "Maximized"},
        {s::Window::Width.section, s::Window::Width.name, "Window", "Width"},
        {s::Window::Height.section, s::Window::Height.name, "Window", "Height"},
        {s::Window::Left.section, s::Window::Left.name, "Window", "Left"},
        {s::Window::Top.section, s::Window::Top.name, "Window", "Top"},
        {s::Properties::TemplateIndex.section, s::Properties::TemplateIndex.name, "Properties",
         "TemplateIndex"},
        {s::Properties::FormLeft.section, s::Properties::FormLeft.name, "Properties", "FormLeft"},
        {s::Properties::FormTop.section, s::Properties::FormTop.name, "Properties", "FormTop"},
        {s::Properties::GameName1.section, s::Properties::GameName1.name, "Properties",
         "GameName1"},
        {s::Properties::GameName2.section, s::Properties::GameName2.name, "Properties",
         "GameName2"},
        {s::Properties::SetName.section, s::Properties::SetName.name, "Properties", "SetName"},
        {s::Properties::CardNumber.section, s::Properties::CardNumber.name, "Properties",
         "CardNumber"},
        {s::Properties::ShowCompiled.section, s::Properties::ShowCompiled.name, "Properties",
         "ShowCompiled"},
        {s::Properties::SetNameLight.section, s::Properties::SetNameLight.name, "Properties",
         "SetNameLight"},
        {s::Properties::CardNumberLight.section, s::Properties::CardNumberLight.name, "Properties",
         "CardNumberLight"},
        {s::Properties::FrameLight.section, s::Properties::FrameLight.name, "Properties",
         "FrameLight"},
        {s::Properties::HeaderLight.section, s::Properties::HeaderLight.name, "Properties",
         "HeaderLight"},
        {s::Properties::GameNameCentered.section, s::Properties::GameNameCentered.name,
         "Properties", "GameNameCentered"},
        {s::Properties::CardType.section, s::Properties::CardType.name, "Properties", "CardType"},
        {s::Properties::GameNumber.section, s::Properties::GameNumber.name, "Properties",
         "GameNumber"},
        {s::Properties::Compact.section, s::Properties::Compact.name, "Properties", "Shrinked"},
        {s::Properties::PathPictures.section, s::Properties::PathPictures.name, "Properties",
         "PathPictures"},
        {s::Properties::PathGallery.section, s::Properties::PathGallery.name, "Properties",
         "PathGallery"},
        {s::Properties::PathSave.section, s::Properties::PathSave.name, "Properties", "PathSave"},
        {s::Properties::IDFileName.section, s::Properties::IDFileName.name, "Properties",
         "IDFileName"},
        {s::Preview::Left.section, s::Preview::Left.name, "Preview", "Left"},
        {s::Preview::Top.section, s::Preview::Top.name, "Preview", "Top"},
        {s::Preview::PreviewVisible.section, s::Preview::PreviewVisible.name, "Preview",
         "PreviewVisible"},
        {s::Preview::BrCr.section, s::Preview::BrCr.name, "Preview", "BrCr"},
        {s::Preview::Filters.section, s::Preview::Filters.name, "Preview", "Filters"},
        {s::Scale::PerCent.section, s::Scale::PerCent.name, "Scale", "PerCent"},
        {s::Scale::Multiplier.section, s::Scale::Multiplier.name, "Scale", "Multiplier"},
        {s::Scale::Filter.section, s::Scale::Filter.name, "Scale", "Filter"},
        {s::Gallery::Maximized.section, s::Gallery::Maximized.name, "Gallery", "Maximized"},
        {s::Gallery::Width.section, s::Gallery::Width.name, "Gallery", "Width"},
        {s::Gallery::Height.section, s::Gallery::Height.name, "Gallery", "Height"},
        {s::Gallery::Left.section, s::Gallery::Left.name, "Gallery", "Left"},
        {s::Gallery::Top.section, s::Gallery::Top.name, "Gallery", "Top"},
        {s::Gallery::Visible.section, s::Gallery::Visible.name, "Gallery", "Visible"},
        {s::Gallery::SpacingH.section, s::Gallery::SpacingH.name, "Gallery", "SpasingH"},
        {s::Gallery::SpacingV.section, s::Gallery::SpacingV.name, "Gallery", "SpasingV"},
        {s::Gallery::Modal.section, s::Gallery::Modal.name, "Gallery", "Modal"},
        {s::Gallery::ScrollByRow.section, s::Gallery::ScrollByRow.name, "Gallery", "ScrollByRow"},
        {s::GalleryHint::CardNumber.section, s::GalleryHint::CardNumber.name, "GalleryHint",
         "CardNumber"},
        {s::GalleryHint::GameID.section, s::GalleryHint::GameID.name, "GalleryHint", "GameID"},
        {s::GalleryHint::GameName.section, s::GalleryHint::GameName.name, "GalleryHint",
         "GameName"},
        {s::GalleryHint::CutGameName.section, s::GalleryHint::CutGameName.name, "GalleryHint",
         "CutGameName"},
        {s::Snap::Window.section, s::Snap::Window.name, "Snap", "Window"},
        {s::Snap::Gallery.section, s::Snap::Gallery.name, "Snap", "Gallery"},
        {s::Snap::Zone.section, s::Snap::Zone.name, "Snap", "Zone"},
        {s::Jpeg::Compression.section, s::Jpeg::Compression.name, "Jpeg", "Compression"},
        {s::Jpeg::Comment.section, s::Jpeg::Comment.name, "Jpeg", "Comment"},
        {s::GalleryDefaults::SetName.section, s::GalleryDefaults::SetName.name, "GalleryDefaults",
         "SetName"},
        {s::GalleryDefaults::Template.section, s::GalleryDefaults::Template.name, "GalleryDefaults",
         "Template"},
        {s::GalleryDefaults::Comment.section, s::GalleryDefaults::Comment.name, "GalleryDefaults",
         "Comment"},
        {s::GalleryDefaults::JpegQuality.section, s::GalleryDefaults::JpegQuality.name,
         "GalleryDefaults", "JpegQuality"},
        {s::GalleryDefaults::JpegFitSize.section, s::GalleryDefaults::JpegFitSize.name,
         "GalleryDefaults", "JpegFitSize"},
        {s::GalleryDefaults::JpegSize.section, s::GalleryDefaults::JpegSize.name, "GalleryDefaults",
         "JpegSize"},
        {s::GalleryDefaults::CardSaveReplace.section, s::GalleryDefaults::CardSaveReplace.name,
         "GalleryDefaults", "CardSaveReplace"},
        {s::GalleryDefaults::CRCSfv.section, s::GalleryDefaults::CRCSfv.name, "GalleryDefaults",
         "CRCSfv"},
        {s::GalleryDefaults::CRCTxt.section, s::GalleryDefaults::CRCTxt.name, "GalleryDefaults",
         "CRCTxt"},
        {s::GalleryDefaults::GeneratorSeed.section, s::GalleryDefaults::GeneratorSeed.name,
         "GalleryDefaults", "GeneratorSeed"},
        {s::GalleryDefaults::GeneratorLock.section, s::GalleryDefaults::GeneratorLock.name,
         "GalleryDefaults", "GeneratorLock"},
        {s::Shortcuts::Count.section, s::Shortcuts::Count.name, "Shortcuts", "Count"},
        {s::Catalogue::BaseUrl.section, s::Catalogue::BaseUrl.name, "Catalogue", "BaseUrl"},
    };
    // Both halves of every row are checked, because a shared name alone would not reveal a key
    // moved into another section.
    for (const Row& row : rows) {
        // A wrong section is reported with the row's stored name, and a wrong name with its stored
        // section, so either failure points at one row.
        EXPECT_EQ(row.section, row.storedSection) << row.storedName;
        EXPECT_EQ(row.name, row.storedName) << row.storedSection;
    }
    // Shortcut entries have no fixed key objects. Their names are built from a prefix and the
    // entry number without padding, which is why a file's Form06 is not read as entry 6.
    EXPECT_EQ(s::Shortcuts::FormKey(3), "Form3");
    EXPECT_EQ(s::Shortcuts::ActionKey(3), "Action3");
    EXPECT_EQ(s::Shortcuts::ShortcutKey(3), "Shortcut3");
}

// Collects the action names in design order, so the lists below check order as well as content.
std::vector<std::string_view> ActionNames(const DesignedWindow& window) {
    std::vector<std::string_view> names;
    for (const DesignedAction& action : window.actions) {
        names.push_back(action.name);
    }
    return names;
}

// Both lists must match exactly in length and order. Table entries follow design order, and a
// saved shortcut section numbers them in that order. A reordered, inserted or removed action would
// shift which action a stored number refers to.
TEST(StoredNames, WindowAndActionNamesOfTheShortcuts) {
    const DesignedWindow& main = MainWindowDesign();
    // FormMain and FormGallery are the names written to each saved entry's Form key and to the
    // table's form-name list.
    EXPECT_EQ(main.formName, "FormMain");
    // 41 actions for the main window; the shortcut table captures only the 20 that have a designed
    // key.
    EXPECT_EQ(ActionNames(main), (std::vector<std::string_view>{
                                     "ActionOpenPicture",
                                     "ActionSaveCard",
                                     "ActionPictureResize",
                                     "ActionResizeMinus5",
                                     "ActionResizePlus5",
                                     "ActionPictureBrCn",
                                     "ActionViewPreview",
                                     "ActionHelp",
                                     "ActionUndo",
                                     "ActionRedo",
                                     "ActionImageReset",
                                     "ActionCopyCard",
                                     "ActionCopyBitmap",
                                     "ActionSaveBitmap",
                                     "ActionGalleryOpen",
                                     "ActionPasteImage",
                                     "ActionGalleryAdd",
                                     "ActionProperties",
                                     "ActionSwitchTemplates",
                                     "ActionExit",
                                     "ActionPictureInvert",
                                     "ActionPictureGrayscale",
                                     "ActionFilterBlur",
                                     "ActionFilterBlurMore",
                                     "ActionFilterGaussianBlur",
                                     "ActionFilterSharpen",
                                     "ActionFilterSharpenMore",
                                     "ActionFilterUnsharpMask",
                                     "ActionFilterSmooth",
                                     "ActionFilterSmoothCircle",
                                     "ActionFilterSmoothCone",
                                     "ActionFilterSmoothPyramidal",
                                     "ActionFilterAverage",
                                     "ActionFilterAverageMore",
                                     "ActionFilterEdge",
                                     "ActionFilterHighPass",
                                     "ActionFilterLowPass",
                                     "ActionFilterMosaic",
                                     "ActionGalleryAddPopup",
                                     "ActionAbout",
                                     "ActionAutoFrame",
                                 }));
    // ActionHelp, ActionCopyCard, ActionSaveCard, ActionUndo and ActionRedo appear in both
    // windows. Entries are told apart by form name, so the same action name can hold a different
    // key in each window.
    const DesignedWindow& gallery = GalleryWindowDesign();
    EXPECT_EQ(gallery.formName, "FormGallery");
    // The gallery's first 29 actions come before the ten later ones. A section saved before those
    // existed held 33 entries, and it loads correctly only while the earlier actions keep their
    // places.
    EXPECT_EQ(ActionNames(gallery), (std::vector<std::string_view>{
                                        "ActionSetParams",
                                        "ActionHelp",
                                        "ActionNew",
                                        "ActionOpen",
                                        "ActionSave",
                                        "ActionSaveAs",
                                        "ActionPastePicture",
                                        "ActionImportPictures",
                                        "ActionCardsShuffle",
                                        "ActionCardsCompress",
                                        "ActionCardsLockAll",
                                        "ActionCardsUnlockAll",
                                        "ActionCopyLook",
                                        "ActionPasteLook",
                                        "ActionClose",
                                        "ActionSaveAllCards",
                                        "ActionSaveAllSources",
                                        "ActionNotes",
                                        "ActionCardParams",
                                        "ActionCopyCard",
                                        "ActionCopySource",
                                        "ActionSaveCard",
                                        "ActionSaveSource",
                                        "ActionLightHeader",
                                        "ActionLightFrame",
                                        "ActionLightSetName",
                                        "ActionLightCardNumber",
                                        "ActionLockImage",
                                        "ActionDelete",
                                        // later additions, after the first ones
                                        "ActionUndo",
                                        "ActionRedo",
                                        "ActionSelectAll",
                                        "ActionFind",
                                        "ActionZoomIn",
                                        "ActionZoomOut",
                                        "ActionZoomReset",
                                        "ActionSaveSelectedCards",
                                        "ActionSaveSelectedSources",
                                        "ActionAddFromFolder",
                                    }));
}

}  // namespace
}  // namespace kw
