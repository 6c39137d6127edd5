/*
 * Checks the settings file once at start. ReadSettingsAtStart loads it with LoadExisting. A
 * failure becomes a single message and marks the file unreadable; otherwise each ranged key whose
 * stored number lies out of range gives one line, prefixed with the file's path.
 */
#include "settings/SettingsCheck.h"

#include "base/Error.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"
#include "settings/TextCase.h"

namespace kw {

std::vector<std::string> OutOfRangeValues(const IniDocument& ini, std::string_view section) {
    std::vector<std::string> lines;
    for (const settings::IntKey* key : settings::kRangedKeys) {
        if (!section.empty() && !EqualNoCase(key->section, section)) {
            continue;
        }
        // An absent key or a value that is no number is not reported; Take gives it the default.
        const std::optional<int64_t> stored = ini.FindInteger(key->section, key->name);
        if (!stored || key->range.Contains(*stored)) {
            continue;
        }
        // For example, CardNumber=150 with range 1..99 and no choice flag is held to the nearer
        // limit: "... 1..99, взято 99". TemplateIndex=5 is a choice, so it takes the default 0.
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

SettingsAtStart ReadSettingsAtStart(const IniFile& file, std::string_view section) {
    SettingsAtStart start;
    try {
        start.values = file.LoadExisting().value_or(IniDocument());
    } catch (const Error& e) {
        start.unreadable = true;
        start.report.push_back(UnreadableSettingsText(e.what()));
        // Returned early, so values keeps the defaults and no range lines are added.
        return start;
    }
    for (const std::string& line : OutOfRangeValues(start.values, section)) {
        start.report.push_back(file.Path().string() + ": " + line);
    }
    return start;
}

}  // namespace kw
