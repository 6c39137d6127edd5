#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/DesignedActions.h"
#include "settings/ShortcutAction.h"

class QAction;
class QWidget;

namespace kw {

class WindowAction;

// A window's action list as designed: one QAction per designed action, owned by the window and
// added to it so that its key works while the window is active, found by its stable name.
class WindowActionList {
public:
    WindowActionList(QWidget* window, const DesignedWindow& design);
    ~WindowActionList();
    WindowActionList(const WindowActionList&) = delete;
    WindowActionList& operator=(const WindowActionList&) = delete;

    // nullptr for a name the design does not hold.
    QAction* Find(std::string_view name) const;
    // The actions as the shortcut engine sees them, in designed order.
    ActionList ShortcutActions() const { return pointers_; }

private:
    std::vector<std::unique_ptr<WindowAction>> actions_;
    std::vector<ShortcutAction*> pointers_;
    std::map<std::string, QAction*, std::less<>> byName_;
};

}  // namespace kw
