/*
 * Creates one QAction per designed action, parented to the window, with its WindowAction wrapper
 * owned here and indexed by name.
 */
#include "app/widgets/WindowActionList.h"

#include <QAction>
#include <QWidget>

#include "app/widgets/ActionIcons.h"
#include "app/widgets/WindowAction.h"

namespace kw {

WindowActionList::WindowActionList(QWidget* window, const DesignedWindow& design) {
    for (const DesignedAction& designed : design.actions) {
        auto* action = new QAction(window);
        action->setIcon(ActionIcon(designed.name, *window->style()));
        auto shortcut =
            std::make_unique<WindowAction>(action, designed, std::string(design.formName));
        // emplace keeps the first action for a duplicate name, so Find returns that one.
        byName_.emplace(std::string(designed.name), action);
        pointers_.push_back(shortcut.get());
        actions_.push_back(std::move(shortcut));
        // Actions outside the menus need the window for their keys.
        window->addAction(action);
    }
}

// Defined here, where WindowAction is complete, so that unique_ptr can delete it.
WindowActionList::~WindowActionList() = default;

QAction* WindowActionList::Find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace kw
