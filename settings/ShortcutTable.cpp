/*
 * Keeps, for the main and gallery windows, which key text belongs to each action, and moves it
 * between the actions, the options list and the settings file. CaptureActions makes one owned
 * ShortcutEntry per keyed action and records the window as "name=caption" in FormNames.
 * FillListView finds a window by caption and returns rows that point straight at entries. Editing
 * a row goes through ShortcutEntry::SetText, which keeps each key unique within a window.
 * LoadFromIni and SaveToIni store the entries as numbered Form, Action and Shortcut keys, and
 * ApplyTo turns each entry's text back into a KeyCode on the live actions. Entries keep raw
 * pointers to actions, so the actions must outlive the table.
 */
#include "settings/ShortcutTable.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"
#include "settings/TextCase.h"

namespace kw {
namespace {

std::string_view NamePart(std::string_view formNameEntry) {
    // Without '=' the whole entry is the name.
    return formNameEntry.substr(0, formNameEntry.find('='));
}

std::string_view CaptionPart(std::string_view formNameEntry) {
    const size_t eq = formNameEntry.find('=');
    // "FormMain=Главное окно" gives "Главное окно"; an entry without '=' gives an empty caption.
    return eq == std::string_view::npos ? std::string_view() : formNameEntry.substr(eq + 1);
}

// The entry numbers n for which the section holds a key "Action<n>" with 1 <= n <= count,
// ascending. Entries without an action name can match no entry of an engine, so these are all
// the entries a load must look at, however large the file says Count is.
std::vector<int> ActionEntryNumbers(const std::vector<std::string>& keys, int count) {
    // The prefix is matched without regard to case, so "action5" counts. "Action", "Action05",
    // "Action+5" and "Action5x" are skipped.
    constexpr std::string_view kPrefix = "Action";
    std::set<int> numbers;
    for (const std::string& key : keys) {
        if (key.size() <= kPrefix.size() ||
            !EqualNoCase(std::string_view(key).substr(0, kPrefix.size()), kPrefix)) {
            continue;
        }
        const std::string_view digits = std::string_view(key).substr(kPrefix.size());
        int n = 0;
        // A number too large for int fails here and is skipped.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // Exactly the spelling "Action<n>" reads: no sign, no leading zero.
        const bool whole = ec == std::errc() && end == digits.data() + digits.size();
        // The first-digit check also keeps n >= 1. When count <= 0, no key passes.
        if (whole && digits.front() >= '1' && digits.front() <= '9' && n <= count) {
            numbers.insert(n);
        }
    }
    // The set merges keys that differ only in case and sorts the numbers.
    return {numbers.begin(), numbers.end()};
}

}  // namespace

std::unique_ptr<ShortcutEntry> ShortcutEntry::Clone() const {
    // The copy keeps the original's owner; Assign repoints it.
    auto copy = std::make_unique<ShortcutEntry>(ownerList_);
    copy->boundAction_ = boundAction_;
    copy->keyText_ = keyText_;
    return copy;
}

void ShortcutEntry::SetAction(ShortcutAction* newAction) {
    // Rebinding the same action keeps any edited text instead of reloading the action's key.
    if (newAction == boundAction_) {
        return;
    }
    boundAction_ = newAction;
    // A null action clears the text.
    keyText_ = newAction ? ShortcutToText(newAction->Shortcut()) : std::string();
}

std::string ShortcutEntry::FormName() const {
    return boundAction_ ? boundAction_->FormName() : std::string();
}

std::string ShortcutEntry::DisplayText() const {
    return keyText_.empty() ? "Нет" : keyText_;
}

void ShortcutEntry::SetText(const std::string& newText) {
    // Repeating the current text clears no other entry.
    if (newText == keyText_) {
        return;
    }
    keyText_ = newText;
    // Each pass clears one holder, and HolderOf then finds the next. Comparison ignores case, so
    // "ctrl+s" also takes "Ctrl+S". Empty text finds no holder, so removing a key never touches
    // other entries.
    while (ShortcutEntry* other = HolderOf(newText)) {
        other->keyText_.clear();
    }
}

ShortcutEntry* ShortcutEntry::HolderOf(const std::string& text) const {
    // An entry without an owner list cannot see other entries.
    if (text.empty() || !ownerList_) {
        return nullptr;
    }
    const std::string formName = FormName();
    for (int i = 0; i < ownerList_->Count(); ++i) {
        ShortcutEntry* other = ownerList_->At(i);
        if (other != this && EqualNoCase(other->FormName(), formName) &&
            EqualNoCase(other->keyText_, text)) {
            return other;
        }
    }
    return nullptr;
}

void ShortcutTable::Clear() {
    FormNames.clear();
    entries_.clear();
}

void ShortcutTable::CaptureActions(ActionList actions, std::string_view windowCaption) {
    if (actions.empty()) {
        return;
    }
    // The window name comes from the first action, so every action in the list is taken to belong
    // to that window.
    const std::string formName = actions.front()->FormName();
    const bool known = std::any_of(FormNames.begin(), FormNames.end(), [&](const std::string& e) {
        return EqualNoCase(NamePart(e), formName);
    });
    // Only the name part is compared, so the caption given at the first capture stays.
    if (!known) {
        FormNames.push_back(formName + "=" + std::string(windowCaption));
    }
    for (ShortcutAction* action : actions) {
        // Actions without a key get no entry. Find then fails for them, so neither a load nor the
        // list can give them a key later. Capturing a list twice adds nothing new.
        if (action->Shortcut() != 0 && !Find(action->FormName(), action->Name())) {
            Add(std::make_unique<ShortcutEntry>(this))->SetAction(action);
        }
    }
}

ShortcutEntry* ShortcutTable::Find(std::string_view formName, std::string_view actionName) const {
    for (int i = 0; i < Count(); ++i) {
        ShortcutEntry* entry = At(i);
        if (entry->BoundAction() && EqualNoCase(entry->BoundAction()->Name(), actionName) &&
            EqualNoCase(entry->FormName(), formName)) {
            return entry;
        }
    }
    return nullptr;
}

void ShortcutTable::SetShortcut(std::string_view formName, std::string_view actionName,
                                const std::string& newText) {
    if (ShortcutEntry* entry = Find(formName, actionName)) {
        // An unknown window or action is ignored.
        entry->SetText(newText);
    }
}

void ShortcutTable::ApplyTo(ActionList actions) const {
    for (ShortcutAction* action : actions) {
        if (const ShortcutEntry* entry = Find(action->FormName(), action->Name())) {
            // Empty or unreadable text gives 0, which removes the action's key.
            action->SetShortcut(TextToShortcut(entry->KeyText()));
        }
    }
}

void ShortcutTable::Assign(const ShortcutTable& source) {
    // Without this, Clear would destroy the source's entries before they were copied.
    if (&source == this) {
        return;
    }
    Clear();
    for (int i = 0; i < source.Count(); ++i) {
        // The copy belongs to this engine, so that assigning a key later takes it from this
        // engine's entries and never touches the source's.
        Add(source.At(i)->Clone())->ownerList_ = this;
    }
    // Copied after the entries, so the window names match the copied entries.
    FormNames = source.FormNames;
}

std::vector<std::string> ShortcutTable::Captions() const {
    std::vector<std::string> captions;
    for (const std::string& entry : FormNames) {
        captions.emplace_back(CaptionPart(entry));
    }
    return captions;
}

std::optional<std::vector<ShortcutRow>> ShortcutTable::FillListView(
    std::string_view windowCaption) const {
    // The first window whose caption matches without regard to case.
    const auto form = std::find_if(FormNames.begin(), FormNames.end(), [&](const std::string& e) {
        return EqualNoCase(CaptionPart(e), windowCaption);
    });
    if (form == FormNames.end()) {
        return std::nullopt;
    }
    const std::string formName(NamePart(*form));
    std::vector<ShortcutRow> rows;
    for (int i = 0; i < Count(); ++i) {
        ShortcutEntry* entry = At(i);
        // The window name must match exactly here, unlike in Find.
        if (entry->BoundAction() && entry->FormName() == formName) {
            const ShortcutAction& action = *entry->BoundAction();
            // The row's entry pointer stays valid until the table is cleared or assigned.
            rows.push_back({action.Category() + " - " + action.Caption(), entry, entry->KeyText()});
        }
    }
    // Stable, so rows whose texts compare equal keep capture order.
    std::stable_sort(rows.begin(), rows.end(), [](const ShortcutRow& a, const ShortcutRow& b) {
        return LessNoCase(a.text, b.text);
    });
    return rows;
}

void ShortcutTable::LoadFromIni(const std::filesystem::path& path) {
    const IniFile ini(path);
    // A missing file leaves every entry as captured.
    if (!ini.Exists()) {
        return;
    }
    namespace keys = settings::Shortcuts;
    // One reading of the file for the whole load: a huge file cannot make it slow.
    const IniDocument doc = ini.Load();
    // Count only bounds which numbers are read.
    const int count = settings::Read(doc, keys::Count);
    for (const int n : ActionEntryNumbers(doc.ReadSection(keys::kSection), count)) {
        // A missing Form or Action key reads as empty and matches nothing. A missing Shortcut key
        // reads as empty, which clears that action's key.
        SetShortcut(doc.ReadString(keys::kSection, keys::FormKey(n), ""),
                    doc.ReadString(keys::kSection, keys::ActionKey(n), ""),
                    doc.ReadString(keys::kSection, keys::ShortcutKey(n), ""));
    }
}

void ShortcutTable::SaveToIni(const std::filesystem::path& path) const {
    IniFile ini(path);
    ini.CreateIfMissing();
    namespace keys = settings::Shortcuts;
    ini.Update([&](IniDocument& doc) {
        // If an earlier save wrote a larger Count, any higher-numbered keys left over are skipped
        // on load by the n <= count check.
        settings::Write(doc, keys::Count, Count());
        for (int i = 0; i < Count(); ++i) {
            const ShortcutEntry* entry = At(i);
            // Numbering starts at 1 because ActionEntryNumbers rejects 0.
            const int n = i + 1;
            doc.WriteString(keys::kSection, keys::FormKey(n), entry->FormName());
            doc.WriteString(keys::kSection, keys::ActionKey(n),
                            entry->BoundAction() ? entry->BoundAction()->Name() : "");
            doc.WriteString(keys::kSection, keys::ShortcutKey(n), entry->KeyText());
        }
    });
}

}  // namespace kw
