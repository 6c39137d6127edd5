#pragma once

#include "gallery/GalleryRecords.h"
#include "settings/IniFile.h"

namespace kw {

// The user's defaults for a new gallery, kept in the settings section [GalleryDefaults]. The
// section encodes the template and the existing-file mode differently from the gallery file.

// Reads the section into the parameters of a gallery just reset; a missing file or key gives
// the built-in defaults (original template, quality 85, 16 kB limit off, replace, no lists,
// seed 0 locked). Texts are cut to their fields' lengths.
void ApplyGalleryDefaults(GalleryParams& params, const IniFile& settings);
// The same from the settings already read.
void ApplyGalleryDefaults(GalleryParams& params, const IniDocument& ini);

// The answers to the parameters dialog's question "Использовать текущие настройки как
// настройки по умолчанию?": Yes writes every key from the dialog's values (given in the form
// of gallery parameters), Cancel erases the section, No does nothing.
enum class SaveDefaultsAnswer { Yes, No, Cancel };
void AnswerSaveDefaults(SaveDefaultsAnswer answer, const GalleryParams& dialogValues,
                        IniFile& settings);

}  // namespace kw
