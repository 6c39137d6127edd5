#include "settings/SettingsCheck.h"

#include "settings/IniDocument.h"
#include "settings/SettingsKeys.h"

namespace kw {

std::vector<std::string> OutOfRangeValues(const IniDocument& ini) {
    std::vector<std::string> lines;
    for (const settings::IntKey* key : settings::kRangedKeys) {
        const std::optional<int64_t> stored = ini.FindInteger(key->section, key->name);
        if (!stored || key->range.Contains(*stored)) {
            continue;
        }
        lines.push_back("[" + std::string(key->section) + "] " + std::string(key->name) + "=" +
                        ini.Find(key->section, key->name).value_or("") + " вне пределов " +
                        std::to_string(key->range.minimum) + ".." +
                        std::to_string(key->range.maximum) + ", взято " +
                        std::to_string(key->Take(stored)));
    }
    return lines;
}

std::string UnreadableSettingsText(std::string_view reason) {
    return "Файл настроек не прочитан: " + std::string(reason) +
           ".\nПрограмма работает с настройками по умолчанию и не изменит этот файл.";
}

}  // namespace kw
