#pragma once

#include <string>
#include <string_view>

#include "catalogue/CatalogueSite.h"

namespace kw::settings {

// Every section and key of Kardwerk.ini with its type and default. Windows read and write
// these named values through Read and Write below, never by strings of their own.

template <typename T>
struct Key {
    std::string_view section;
    std::string_view name;
    T defaultValue;
};
using IntKey = Key<int>;
using BoolKey = Key<bool>;
using StringKey = Key<std::string_view>;

// An integer whose default the window computes when it reads it (a window's current or
// centred position).
struct PlacementKey {
    std::string_view section;
    std::string_view name;
};

// The centring default of a window edge: (screen size - window size) div 2.
constexpr int CenteredEdge(int screenSize, int windowSize) {
    return (screenSize - windowSize) / 2;
}

namespace Window {
inline constexpr BoolKey Maximized{"Window", "Maximized", false};
inline constexpr IntKey Width{"Window", "Width", 640};
inline constexpr IntKey Height{"Window", "Height", 480};
inline constexpr PlacementKey Left{"Window", "Left"};
inline constexpr PlacementKey Top{"Window", "Top"};
}  // namespace Window

namespace Properties {
inline constexpr IntKey TemplateIndex{"Properties", "TemplateIndex", 0};
inline constexpr IntKey FormLeft{"Properties", "FormLeft", 10};
inline constexpr IntKey FormTop{"Properties", "FormTop", 100};
inline constexpr StringKey GameName1{"Properties", "GameName1", ""};
inline constexpr StringKey GameName2{"Properties", "GameName2", ""};
inline constexpr StringKey SetName{"Properties", "SetName", ""};
inline constexpr IntKey CardNumber{"Properties", "CardNumber", 1};
inline constexpr BoolKey ShowCompiled{"Properties", "ShowCompiled", false};
inline constexpr BoolKey SetNameLight{"Properties", "SetNameLight", false};
inline constexpr BoolKey CardNumberLight{"Properties", "CardNumberLight", false};
inline constexpr BoolKey FrameLight{"Properties", "FrameLight", false};
inline constexpr BoolKey HeaderLight{"Properties", "HeaderLight", false};
inline constexpr BoolKey GameNameCentered{"Properties", "GameNameCentered", true};
inline constexpr IntKey CardType{"Properties", "CardType", 0};
inline constexpr StringKey GameNumber{"Properties", "GameNumber", "NA"};
// The card properties window shows only its top group; the file says "Shrinked".
inline constexpr BoolKey Compact{"Properties", "Shrinked", false};
inline constexpr StringKey PathPictures{"Properties", "PathPictures", ""};
inline constexpr StringKey PathGallery{"Properties", "PathGallery", ""};
inline constexpr StringKey PathSave{"Properties", "PathSave", ""};
inline constexpr StringKey IDFileName{"Properties", "IDFileName", ""};
}  // namespace Properties

namespace Preview {
inline constexpr PlacementKey Left{"Preview", "Left"};
inline constexpr PlacementKey Top{"Preview", "Top"};
inline constexpr BoolKey PreviewVisible{"Preview", "PreviewVisible", false};
inline constexpr BoolKey BrCr{"Preview", "BrCr", true};
// Read at start and written back at exit unchanged; nothing else uses it.
inline constexpr BoolKey Filters{"Preview", "Filters", true};
}  // namespace Preview

namespace Scale {
inline constexpr BoolKey PerCent{"Scale", "PerCent", true};
inline constexpr IntKey Multiplier{"Scale", "Multiplier", 2};
// 0..9: Box, Triangle, Hermite, Bell, B-Spline, Lanczos3, Mitchell, Nearest Neighbor,
// Bilinear, Bicubic.
inline constexpr IntKey Filter{"Scale", "Filter", 5};
// The bytes the undo history may hold, in MiB; 0 leaves it to the machine's memory.
inline constexpr IntKey HistoryBudget{"Scale", "HistoryBudget", 0};
}  // namespace Scale

namespace Gallery {
inline constexpr BoolKey Maximized{"Gallery", "Maximized", false};
inline constexpr IntKey Width{"Gallery", "Width", 678};
inline constexpr IntKey Height{"Gallery", "Height", 498};
inline constexpr PlacementKey Left{"Gallery", "Left"};
inline constexpr PlacementKey Top{"Gallery", "Top"};
inline constexpr BoolKey Visible{"Gallery", "Visible", false};
// The file spells them "Spasing".
inline constexpr IntKey SpacingH{"Gallery", "SpasingH", 4};
inline constexpr IntKey SpacingV{"Gallery", "SpasingV", 4};
inline constexpr BoolKey Modal{"Gallery", "Modal", false};
inline constexpr BoolKey ScrollByRow{"Gallery", "ScrollByRow", false};
}  // namespace Gallery

namespace GalleryHint {
inline constexpr BoolKey CardNumber{"GalleryHint", "CardNumber", true};
inline constexpr BoolKey GameID{"GalleryHint", "GameID", false};
inline constexpr BoolKey GameName{"GalleryHint", "GameName", true};
inline constexpr BoolKey CutGameName{"GalleryHint", "CutGameName", true};
}  // namespace GalleryHint

namespace Snap {
inline constexpr BoolKey Window{"Snap", "Window", false};
inline constexpr BoolKey Gallery{"Snap", "Gallery", false};
inline constexpr IntKey Zone{"Snap", "Zone", 16};
}  // namespace Snap

namespace Jpeg {
inline constexpr IntKey Compression{"Jpeg", "Compression", 85};
inline constexpr StringKey Comment{"Jpeg", "Comment", ""};
}  // namespace Jpeg

namespace GalleryDefaults {
inline constexpr std::string_view kSection = "GalleryDefaults";
inline constexpr StringKey SetName{kSection, "SetName", ""};
inline constexpr IntKey Template{kSection, "Template", 0};
inline constexpr StringKey Comment{kSection, "Comment", ""};
inline constexpr IntKey JpegQuality{kSection, "JpegQuality", 85};
inline constexpr BoolKey JpegFitSize{kSection, "JpegFitSize", false};
inline constexpr IntKey JpegSize{kSection, "JpegSize", 16};
inline constexpr IntKey CardSaveReplace{kSection, "CardSaveReplace", 0};
inline constexpr BoolKey CRCSfv{kSection, "CRCSfv", false};
inline constexpr BoolKey CRCTxt{kSection, "CRCTxt", false};
inline constexpr IntKey GeneratorSeed{kSection, "GeneratorSeed", 0};
// An integer in the file: 1 the seed is locked, 0 not.
inline constexpr IntKey GeneratorLock{kSection, "GeneratorLock", 1};
}  // namespace GalleryDefaults

namespace Shortcuts {
inline constexpr std::string_view kSection = "Shortcuts";
inline constexpr IntKey Count{kSection, "Count", 0};
// Entry n (1 .. Count): the owner window's name, the action's name and its key text.
inline std::string FormKey(int n) {
    return "Form" + std::to_string(n);
}
inline std::string ActionKey(int n) {
    return "Action" + std::to_string(n);
}
inline std::string ShortcutKey(int n) {
    return "Shortcut" + std::to_string(n);
}
}  // namespace Shortcuts

namespace Catalogue {
// Where the ID search looks up game pages: the base followed directly by the ID. A placeholder
// until the user names the real site.
inline constexpr StringKey BaseUrl{"Catalogue", "BaseUrl", kDefaultCatalogueBaseUrl};
}  // namespace Catalogue

// Typed access, for IniFile (one file operation per call) and IniDocument (inside an Update).
template <class Ini>
int Read(const Ini& ini, const IntKey& key) {
    return ini.ReadInteger(key.section, key.name, key.defaultValue);
}
template <class Ini>
bool Read(const Ini& ini, const BoolKey& key) {
    return ini.ReadBool(key.section, key.name, key.defaultValue);
}
template <class Ini>
std::string Read(const Ini& ini, const StringKey& key) {
    return ini.ReadString(key.section, key.name, key.defaultValue);
}
template <class Ini>
int Read(const Ini& ini, const PlacementKey& key, int computedDefault) {
    return ini.ReadInteger(key.section, key.name, computedDefault);
}

template <class Ini>
void Write(Ini& ini, const IntKey& key, int value) {
    ini.WriteInteger(key.section, key.name, value);
}
template <class Ini>
void Write(Ini& ini, const BoolKey& key, bool value) {
    ini.WriteBool(key.section, key.name, value);
}
template <class Ini>
void Write(Ini& ini, const StringKey& key, std::string_view value) {
    ini.WriteString(key.section, key.name, value);
}
template <class Ini>
void Write(Ini& ini, const PlacementKey& key, int value) {
    ini.WriteInteger(key.section, key.name, value);
}

}  // namespace kw::settings
