/*
 * Moves the gallery's default parameters between the settings file and GalleryParams. Text is
 * converted between the settings' UTF-8 and the gallery's Windows-1251. Some settings values are
 * mapped or packed differently from the gallery's, and AnswerSaveDefaults writes them with the
 * inverse mapping. Its answer decides whether stored defaults are rewritten, erased or left as
 * they are.
 */
#include "gallery/GalleryDefaults.h"

#include "base/Cp1251.h"
#include "settings/SettingsKeys.h"

namespace kw {
namespace {

namespace keys = settings::GalleryDefaults;

// Settings text is UTF-8; a value the gallery's code page cannot hold reads as empty.
std::string GalleryTextOf(const std::string& utf8) {
    return cp1251::CanEncode(utf8) ? cp1251::FromUtf8(utf8) : std::string();
}

}  // namespace

void ApplyGalleryDefaults(GalleryParams& params, const IniFile& settings) {
    ApplyGalleryDefaults(params, settings.Load());
}

void ApplyGalleryDefaults(GalleryParams& params, const IniDocument& ini) {
    params.SetSetName(GalleryTextOf(settings::Read(ini, keys::SetName)));
    switch (settings::Read(ini, keys::Template)) {
        case 0:
            params.SetTemplateIndex(1);
            break;
        case 1:
            params.SetTemplateIndex(0);
            break;
        default:
            break;
    }
    params.SetComment(GalleryTextOf(settings::Read(ini, keys::Comment)));
    params.SetJpegQuality(settings::Read(ini, keys::JpegQuality));
    // The fit flag is packed as thousands of the limit: fit on with size 300 gives 1300. Saving
    // unpacks it with > 1000 and % 1000.
    const int fit = settings::Read(ini, keys::JpegFitSize) ? 1000 : 0;
    params.SetJpegLimit(static_cast<uint16_t>(fit + settings::Read(ini, keys::JpegSize)));
    // An unknown stored value leaves the current replace mode.
    switch (settings::Read(ini, keys::CardSaveReplace)) {
        case 0:
            params.SetReplaceMode(FileReplaceMode::Replace);
            break;
        case 1:
            params.SetReplaceMode(FileReplaceMode::Skip);
            break;
        case 2:
            params.SetReplaceMode(FileReplaceMode::Ask);
            break;
        default:
            break;
    }
    params.SetCRCSfv(settings::Read(ini, keys::CRCSfv) ? 1 : 0);
    params.SetCRCTxt(settings::Read(ini, keys::CRCTxt) ? 1 : 0);
    params.SetGeneratorSeed(settings::Read(ini, keys::GeneratorSeed));
    params.SetGeneratorLock(static_cast<uint8_t>(settings::Read(ini, keys::GeneratorLock)));
}

void AnswerSaveDefaults(SaveDefaultsAnswer answer, const GalleryParams& v, IniFile& settings) {
    // Cancel erases every stored default. No keeps them as they are, and only Yes writes the
    // current parameters.
    if (answer == SaveDefaultsAnswer::Cancel) {
        settings.EraseSection(keys::kSection);
        return;
    }
    if (answer != SaveDefaultsAnswer::Yes) {
        return;
    }
    settings.Update([&v](IniDocument& ini) {
        settings::Write(ini, keys::SetName, cp1251::ToUtf8(v.SetName()));
        settings::Write(ini, keys::Template, v.TemplateIndex() == 1 ? 0 : 1);
        settings::Write(ini, keys::Comment, cp1251::ToUtf8(v.Comment()));
        settings::Write(ini, keys::JpegQuality, v.JpegQuality());
        settings::Write(ini, keys::JpegFitSize, v.JpegLimit() > 1000);
        settings::Write(ini, keys::JpegSize, v.JpegLimit() % 1000);
        // Any mode other than Replace or Skip is stored as 2, which reads back as Ask.
        const uint8_t mode = v.ReplaceMode();
        settings::Write(ini, keys::CardSaveReplace,
                        mode == static_cast<uint8_t>(FileReplaceMode::Replace) ? 0
                        : mode == static_cast<uint8_t>(FileReplaceMode::Skip)  ? 1
                                                                               : 2);
        settings::Write(ini, keys::CRCSfv, v.CRCSfv() == 1);
        settings::Write(ini, keys::CRCTxt, v.CRCTxt() == 1);
        settings::Write(ini, keys::GeneratorSeed, v.GeneratorSeed());
        // Any lock value other than 1 is stored as 0.
        settings::Write(ini, keys::GeneratorLock, v.GeneratorLock() == 1 ? 1 : 0);
    });
}

}  // namespace kw
