#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ShortcutAction.h"

namespace kw {

class ShortcutTable;

// One action's key assignment, as text; empty = no key.
class ShortcutEntry {
public:
    explicit ShortcutEntry(ShortcutTable* ownerList) : ownerList_(ownerList) {}

    const std::string& KeyText() const { return keyText_; }
    ShortcutTable* OwnerList() const { return ownerList_; }
    ShortcutAction* BoundAction() const { return boundAction_; }

    // A new entry with the same owner, action and key text.
    std::unique_ptr<ShortcutEntry> Clone() const;
    // Takes another action and its current key.
    void SetAction(ShortcutAction* newAction);
    // The action's window name, or empty without an action.
    std::string FormName() const;
    // The key text, or "Нет" without a key.
    std::string DisplayText() const;
    // Assigns the key; within one window a key belongs to one action at most, so every other
    // entry of the owner's window that had it loses it.
    void SetText(const std::string& newText);
    // The other entry of this entry's window that has the key text (the one SetText would take
    // it from), or nullptr.
    ShortcutEntry* HolderOf(const std::string& text) const;

private:
    friend class ShortcutTable;
    std::string keyText_;
    ShortcutTable* ownerList_;
    ShortcutAction* boundAction_ = nullptr;
};

// A row of the hot-key list: "category - caption", the entry, its key text.
struct ShortcutRow {
    std::string text;
    ShortcutEntry* entry;
    std::string keyText;
};

// The key assignments of the actions of the main window and the gallery window.
class ShortcutTable {
public:
    ShortcutTable() = default;
    ShortcutTable(const ShortcutTable&) = delete;
    ShortcutTable& operator=(const ShortcutTable&) = delete;

    // "FormMain=Главное окно": a window's name and the caption the options show for it.
    std::vector<std::string> FormNames;

    int Count() const { return static_cast<int>(entries_.size()); }
    // The entry at a valid index, else none.
    ShortcutEntry* At(int index) const {
        return index >= 0 && index < Count() ? entries_[static_cast<size_t>(index)].get() : nullptr;
    }
    // Drops every entry and window name.
    void Clear();

    // Adds an entry for every action of the list that has a key and no entry yet.
    void CaptureActions(ActionList actions, std::string_view windowCaption);
    // The first entry of the window and action, names compared without regard to case.
    ShortcutEntry* Find(std::string_view formName, std::string_view actionName) const;
    void SetShortcut(std::string_view formName, std::string_view actionName,
                     const std::string& newText);
    // Gives every action of the list that has an entry the entry's key (none for no text).
    void ApplyTo(ActionList actions) const;
    // Becomes a copy of the source: its entries (owned by this engine) and window names.
    void Assign(const ShortcutTable& source);
    std::vector<std::string> Captions() const;
    // The rows of the window with that caption, sorted by text; nothing for an unknown caption.
    std::optional<std::vector<ShortcutRow>> FillListView(std::string_view windowCaption) const;

    // Applies the [Shortcuts] entries of the file, in file order, when the file exists.
    void LoadFromIni(const std::filesystem::path& path);
    // Writes [Shortcuts] whole (creating the file if needed); throws kw::Error when it cannot.
    void SaveToIni(const std::filesystem::path& path) const;

private:
    ShortcutEntry* Add(std::unique_ptr<ShortcutEntry> entry) {
        entries_.push_back(std::move(entry));
        return entries_.back().get();
    }

    // Owned one by one: the rows of the hot-key list point at entries.
    std::vector<std::unique_ptr<ShortcutEntry>> entries_;
};

}  // namespace kw
