#pragma once

#include <string>

#include "settings/DesignedActions.h"
#include "settings/ShortcutAction.h"

class QAction;

namespace kw {

// A window's QAction as the shortcut engine sees it: its stable name, category and caption
// from the designed table, and its key in the numeric form.
class WindowAction final : public ShortcutAction {
public:
    WindowAction(QAction* action, const DesignedAction& design, std::string formName);

    QAction* Action() const { return action_; }
    const DesignedAction& Design() const { return design_; }

    std::string FormName() const override { return formName_; }
    std::string Name() const override { return std::string(design_.name); }
    std::string Category() const override { return std::string(design_.category); }
    std::string Caption() const override { return std::string(design_.caption); }
    KeyCode Shortcut() const override;
    void SetShortcut(KeyCode shortCut) override;

private:
    QAction* action_;
    DesignedAction design_;
    std::string formName_;
};

}  // namespace kw
