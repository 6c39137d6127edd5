/*
 * Wraps a QAction for the shortcut engine, naming it and setting its text, category and tag
 * properties from the designed action.
 */
#include "app/widgets/WindowAction.h"

#include <QAction>

namespace kw {

WindowAction::WindowAction(QAction* action, const DesignedAction& design, std::string formName)
    : action_(action), design_(design), formName_(std::move(formName)) {
    action_->setObjectName(
        QString::fromUtf8(design.name.data(), static_cast<qsizetype>(design.name.size())));
    action_->setText(
        QString::fromUtf8(design.caption.data(), static_cast<qsizetype>(design.caption.size())));
    action_->setProperty(
        "category",
        QString::fromUtf8(design.category.data(), static_cast<qsizetype>(design.category.size())));
    action_->setProperty("tag", design.tag);
    SetShortcut(TextToShortcut(design.keyText));
}

// The key is read back from the QAction each time, so a key set on the action directly is seen
// too; both directions go through portable text.
KeyCode WindowAction::Shortcut() const {
    return TextToShortcut(action_->shortcut().toString(QKeySequence::PortableText).toStdString());
}

void WindowAction::SetShortcut(KeyCode shortCut) {
    action_->setShortcut(QKeySequence::fromString(
        QString::fromStdString(ShortcutToPortableText(shortCut)), QKeySequence::PortableText));
}

}  // namespace kw
