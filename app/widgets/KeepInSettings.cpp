#include "app/widgets/KeepInSettings.h"

#include "settings/IniFile.h"
#include "settings/SettingsPath.h"

namespace kw {

void KeepInSettings(const std::function<void(IniDocument&)>& write) noexcept {
    try {
        IniFile file(SettingsPath());
        if (file.Exists()) {
            file.Update(write);
        }
    } catch (...) {
        // The program is ending; there is no one left to tell.
    }
}

}  // namespace kw
