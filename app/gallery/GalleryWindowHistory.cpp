// The gallery window's undo history: every command is one step, Отменить and Повторить walk it.
#include <QAction>

#include "app/gallery/GalleryWindow.h"

namespace kw {

void GalleryWindow::RecordStep(const std::function<void()>& change) {
    // Ends the step however the change ends, so that a failed command keeps what it did do.
    struct StepEnd {
        GalleryWindow& window;
        ~StepEnd() { window.EndStep(); }
    };
    history_.Begin(model_);
    const StepEnd end{*this};
    change();
}

// Only the outermost command records a step; the changed mark and Отменить follow it.
void GalleryWindow::EndStep() {
    if (history_.Commit(model_)) {
        SetChanged(!history_.AtSaved());
    }
}

void GalleryWindow::UndoStep() {
    ShowEffect(history_.Undo(model_));
}

void GalleryWindow::RedoStep() {
    ShowEffect(history_.Redo(model_));
}

void GalleryWindow::ShowEffect(const HistoryEffect& effect) {
    if (effect.params) {
        RenderPlace(-1, true);  // the set name and the template show on every card
    }
    for (const int index : effect.places) {
        RenderPlace(index, true);
        UpdateHint(index);
    }
    UpdateLockGlyphs();
    if (!effect.places.empty()) {
        SelectOnly(effect.places.front());
        ScrollToPlace(effect.places.front());
    }
    SetChanged(!history_.AtSaved());
}

void GalleryWindow::UpdateUndoActions() {
    Action("ActionUndo")->setEnabled(history_.CanUndo());
    Action("ActionRedo")->setEnabled(history_.CanRedo());
}

}  // namespace kw
