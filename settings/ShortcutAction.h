#pragma once

#include <span>
#include <string>

#include "settings/ShortcutText.h"

namespace kw {

// What the shortcut engine needs of an action: the window's action wraps a QAction, the core's
// own DesignedActionSet holds plain values.
class ShortcutAction {
public:
    virtual ~ShortcutAction() = default;
    // Component name of the window that owns the action: "FormMain" or "FormGallery".
    virtual std::string FormName() const = 0;
    virtual std::string Name() const = 0;
    virtual std::string Category() const = 0;
    virtual std::string Caption() const = 0;
    virtual KeyCode Shortcut() const = 0;
    virtual void SetShortcut(KeyCode shortCut) = 0;
};

// A window's action list, in list order.
using ActionList = std::span<ShortcutAction* const>;

}  // namespace kw
