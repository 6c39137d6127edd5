#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ShortcutAction.h"

namespace kw {

// The actions of the main window and of the gallery window as designed: their stable names,
// menu captions, categories, tags and designed keys. The windows build their actions from this
// table, and the shortcut engine's designed keys are these.
struct DesignedAction {
    std::string_view name;
    std::string_view category;
    std::string_view caption;
    int tag;                   // 0 = none
    std::string_view keyText;  // designed key in text form; empty = none
};

struct DesignedWindow {
    std::string_view formName;                // component name of the window
    std::string_view caption;                 // how the options name the window
    std::string_view actionListName;          // component name of its action list
    std::span<const DesignedAction> actions;  // in action-list order
};

const DesignedWindow& MainWindowDesign();
const DesignedWindow& GalleryWindowDesign();

// A window's actions as plain values, for the command line and tests; each starts with its
// designed key.
class DesignedActionSet {
public:
    explicit DesignedActionSet(const DesignedWindow& window);
    ~DesignedActionSet();
    DesignedActionSet(const DesignedActionSet&) = delete;
    DesignedActionSet& operator=(const DesignedActionSet&) = delete;
    ActionList Actions() const { return pointers_; }
    ShortcutAction* FindAction(std::string_view name) const;

private:
    class Action;
    std::vector<std::unique_ptr<Action>> actions_;
    std::vector<ShortcutAction*> pointers_;
};

}  // namespace kw
