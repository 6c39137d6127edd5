// The gallery window's three dialogs: one card's texts and type, the gallery's parameters and
// its description.
#include "app/gallery/GalleryCardDialog.h"
#include "app/gallery/GalleryDescriptionDialog.h"
#include "app/gallery/GalleryParamsDialog.h"
#include "app/gallery/GalleryWindow.h"
#include "settings/SettingsPath.h"

namespace kw {

void GalleryWindow::SetGameIdPicker(GameIdPicker picker) {
    pickGameId_ = std::move(picker);
}

void GalleryWindow::EditCard() {
    GalleryPlace* card = CurrentCard();
    if (card == nullptr) {
        return;
    }
    GalleryCardDialog dialog(this, currentPlace_, card->Data(), pickGameId_);
    if (prompts_.run(dialog)) {
        GalleryCardData data = card->Data();
        dialog.ApplyTo(data);
        card->Data() = data;
        RenderPlace(currentPlace_, true);
        UpdateHint(currentPlace_);
    }
    if (dialog.ListUsed()) {
        UpdateHint(-1);
    }
}

void GalleryWindow::EditParams() {
    GalleryParamsDialog dialog(this, model_.Params(), prompts_.ask, SettingsPath());
    if (!prompts_.run(dialog)) {
        return;
    }
    const GalleryParams chosen = dialog.Values();
    GalleryParams& params = model_.Params();
    // Every card shows the set name and the template; nothing else here shows on a card.
    const bool recompose =
        chosen.SetName() != params.SetName() || chosen.TemplateIndex() != params.TemplateIndex();
    params = chosen;
    if (recompose) {
        RenderPlace(-1, true);
    }
}

void GalleryWindow::EditDescription() {
    GalleryDescriptionDialog dialog(this, model_.Params().SetName(), model_.Description(),
                                    prompts_);
    if (!prompts_.run(dialog)) {
        return;
    }
    model_.SetDescription(dialog.Description());
}

}  // namespace kw
