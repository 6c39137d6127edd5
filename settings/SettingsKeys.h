#pragma once

#include <cstdint>
#include <limits>
#include <optional>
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
using BoolKey = Key<bool>;

// The values a numeric key may take: the limits of the control that sets it. A stored number
// outside them is a quantity held to the nearer limit, or, for a choice among numbered options,
// the key's default.
struct IntRange {
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();
    bool choice = false;

    constexpr bool Contains(int64_t value) const { return minimum <= value && value <= maximum; }
    constexpr bool Limited() const {
        return minimum != std::numeric_limits<int>::min() ||
               maximum != std::numeric_limits<int>::max();
    }
};

struct IntKey {
    std::string_view section;
    std::string_view name;
    int defaultValue;
    IntRange range{};

    // What a stored number (nothing: absent or no number) stands for. Past 32 bits without a
    // range it is no number of this key and takes the default.
    constexpr int Take(std::optional<int64_t> stored) const {
        if (!stored) {
            return defaultValue;
        }
        if (range.Contains(*stored)) {
            return static_cast<int>(*stored);
        }
        if (range.choice || !range.Limited()) {
            return defaultValue;
        }
        return *stored < range.minimum ? range.minimum : range.maximum;
    }
};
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
inline constexpr IntKey TemplateIndex{"Properties", "TemplateIndex", 0, {0, 1, true}};
inline constexpr IntKey FormLeft{"Properties", "FormLeft", 10};
inline constexpr IntKey FormTop{"Properties", "FormTop", 100};
inline constexpr StringKey GameName1{"Properties", "GameName1", ""};
inline constexpr StringKey GameName2{"Properties", "GameName2", ""};
inline constexpr StringKey SetName{"Properties", "SetName", ""};
inline constexpr IntKey CardNumber{"Properties", "CardNumber", 1, {1, 99}};
inline constexpr BoolKey ShowCompiled{"Properties", "ShowCompiled", false};
inline constexpr BoolKey SetNameLight{"Properties", "SetNameLight", false};
inline constexpr BoolKey CardNumberLight{"Properties", "CardNumberLight", false};
inline constexpr BoolKey FrameLight{"Properties", "FrameLight", false};
inline constexpr BoolKey HeaderLight{"Properties", "HeaderLight", false};
inline constexpr BoolKey GameNameCentered{"Properties", "GameNameCentered", true};
// 0 common, 1 rare, 2 unique.
inline constexpr IntKey CardType{"Properties", "CardType", 0, {0, 2, true}};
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
inline constexpr IntKey Multiplier{"Scale", "Multiplier", 2, {1, 20}};
// 0..9: Box, Triangle, Hermite, Bell, B-Spline, Lanczos3, Mitchell, Nearest Neighbor,
// Bilinear, Bicubic.
inline constexpr IntKey Filter{"Scale", "Filter", 5, {0, 9, true}};
// The bytes the undo history may hold, in MiB; 0 leaves it to the machine's memory.
inline constexpr IntKey HistoryBudget{"Scale", "HistoryBudget", 0, {0, 1 << 20}};
}  // namespace Scale

namespace Gallery {
inline constexpr BoolKey Maximized{"Gallery", "Maximized", false};
inline constexpr IntKey Width{"Gallery", "Width", 678};
inline constexpr IntKey Height{"Gallery", "Height", 498};
inline constexpr PlacementKey Left{"Gallery", "Left"};
inline constexpr PlacementKey Top{"Gallery", "Top"};
inline constexpr BoolKey Visible{"Gallery", "Visible", false};
// The file spells them "Spasing".
inline constexpr IntKey SpacingH{"Gallery", "SpasingH", 4, {1, 32}};
inline constexpr IntKey SpacingV{"Gallery", "SpasingV", 4, {1, 32}};
inline constexpr BoolKey Modal{"Gallery", "Modal", false};
inline constexpr BoolKey ScrollByRow{"Gallery", "ScrollByRow", false};
// How many screen pixels show one card pixel: 1 to 4.
inline constexpr IntKey Zoom{"Gallery", "Zoom", 1, {1, 4, true}};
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
inline constexpr IntKey Zone{"Snap", "Zone", 16, {0, 48}};
}  // namespace Snap

namespace Jpeg {
inline constexpr IntKey Compression{"Jpeg", "Compression", 85, {50, 100}};
inline constexpr StringKey Comment{"Jpeg", "Comment", ""};
}  // namespace Jpeg

namespace GalleryDefaults {
inline constexpr std::string_view kSection = "GalleryDefaults";
inline constexpr StringKey SetName{kSection, "SetName", ""};
// 0 the original template, 1 the other one.
inline constexpr IntKey Template{kSection, "Template", 0, {0, 1, true}};
inline constexpr StringKey Comment{kSection, "Comment", ""};
inline constexpr IntKey JpegQuality{kSection, "JpegQuality", 85, {1, 100}};
inline constexpr BoolKey JpegFitSize{kSection, "JpegFitSize", false};
// The file size limit in kilobytes.
inline constexpr IntKey JpegSize{kSection, "JpegSize", 16, {5, 50}};
// Existing files: 0 replace, 1 skip, 2 ask.
inline constexpr IntKey CardSaveReplace{kSection, "CardSaveReplace", 0, {0, 2, true}};
inline constexpr BoolKey CRCSfv{kSection, "CRCSfv", false};
inline constexpr BoolKey CRCTxt{kSection, "CRCTxt", false};
inline constexpr IntKey GeneratorSeed{
    kSection, "GeneratorSeed", 0, {0, std::numeric_limits<int>::max()}};
// An integer in the file: 1 the seed is locked, 0 not.
inline constexpr IntKey GeneratorLock{kSection, "GeneratorLock", 1, {0, 1, true}};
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

namespace RecentGalleries {
inline constexpr std::string_view kSection = "RecentGalleries";
inline constexpr int kLimit = 8;
// Entry n (1 .. kLimit): a gallery file's absolute path, the newest first.
inline std::string FileKey(int n) {
    return "File" + std::to_string(n);
}
}  // namespace RecentGalleries

namespace Catalogue {
// Where the ID search looks up game pages: the base followed directly by the ID. A placeholder
// until the user names the real site.
inline constexpr StringKey BaseUrl{"Catalogue", "BaseUrl", kDefaultCatalogueBaseUrl};
}  // namespace Catalogue

// Every key with a range, for the check of the file at start.
inline constexpr const IntKey* kRangedKeys[] = {
    &Properties::TemplateIndex,
    &Properties::CardNumber,
    &Properties::CardType,
    &Scale::Multiplier,
    &Scale::Filter,
    &Scale::HistoryBudget,
    &Gallery::SpacingH,
    &Gallery::SpacingV,
    &Gallery::Zoom,
    &Snap::Zone,
    &Jpeg::Compression,
    &GalleryDefaults::Template,
    &GalleryDefaults::JpegQuality,
    &GalleryDefaults::JpegSize,
    &GalleryDefaults::CardSaveReplace,
    &GalleryDefaults::GeneratorSeed,
    &GalleryDefaults::GeneratorLock,
};

// Typed access, for IniFile (one file operation per call) and IniDocument (inside an Update).
// A number outside its key's range reads as the range says.
template <class Ini>
int Read(const Ini& ini, const IntKey& key) {
    return key.Take(ini.FindInteger(key.section, key.name));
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
