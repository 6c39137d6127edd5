#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ShortcutAction.h"
#include "settings/UnitAdvList.h"

namespace kw {

class TSKEngine;

// One action's key assignment, as text; empty = no key.
class TSKShortCut {
public:
    explicit TSKShortCut(TSKEngine* ownerList) : ownerList_(ownerList) {}

    const std::string& KeyText() const { return keyText_; }
    TSKEngine* OwnerList() const { return ownerList_; }
    ShortcutAction* BoundAction() const { return boundAction_; }

    // A new entry with the same owner, action and key text.
    std::unique_ptr<TSKShortCut> Clone() const;
    // Takes another action and its current key.
    void SetAction(ShortcutAction* newAction);
    // The action's window name, or empty without an action.
    std::string FormName() const;
    // The key text, or "Нет" without a key.
    std::string DisplayText() const;
    // Assigns the key; within one window a key belongs to one action at most, so every other
    // entry of the owner's window that had it loses it.
    void SetText(const std::string& newText);

private:
    friend class TSKEngine;
    std::string keyText_;
    TSKEngine* ownerList_;
    ShortcutAction* boundAction_ = nullptr;
};

// A row of the hot-key list: "category - caption", the entry, its key text.
struct ShortcutRow {
    std::string text;
    TSKShortCut* entry;
    std::string keyText;
};

// The key assignments of the actions of the main window and the gallery window.
class TSKEngine : public TAdvList<TSKShortCut> {
public:
    // "FormMain=Главное окно": a window's name and the caption the options show for it.
    std::vector<std::string> FormNames;

    void ClearAll() override;

    // Adds an entry for every action of the list that has a key and no entry yet.
    void CaptureActions(ActionList actions, std::string_view windowCaption);
    // The first entry of the window and action, names compared without regard to case.
    TSKShortCut* Find(std::string_view formName, std::string_view actionName) const;
    void SetShortcut(std::string_view formName, std::string_view actionName,
                     const std::string& newText);
    // Gives every action of the list that has an entry the entry's key (none for no text).
    void ApplyTo(ActionList actions) const;
    // Becomes a copy of the source: its entries (owned by this engine) and window names.
    void Assign(const TSKEngine& source);
    std::vector<std::string> Captions() const;
    // The rows of the window with that caption, sorted by text; nothing for an unknown caption.
    std::optional<std::vector<ShortcutRow>> FillListView(std::string_view windowCaption) const;

    // Applies the [Shortcuts] entries of the file, in file order, when the file exists.
    void LoadFromIni(const std::filesystem::path& path);
    // Writes [Shortcuts] whole (creating the file if needed); throws kw::Error when it cannot.
    void SaveToIni(const std::filesystem::path& path) const;
};

}  // namespace kw
