/*
 * Holds the designed actions of the main window and of the gallery window as two static tables,
 * and wraps them in objects the shortcut engine can edit. MainWindowDesign and GalleryWindowDesign
 * pair each table with the window's component names. DesignedActionSet turns a DesignedWindow into
 * one owned Action per row, in table order. Each Action answers the ShortcutAction queries from
 * its row and keeps its own current shortcut. Rows are referenced rather than copied, so the
 * tables' static storage is what keeps every Action valid.
 */
#include "settings/DesignedActions.h"

#include <array>

namespace kw {
namespace {

// Actions with a designed key come first, in the order the shortcut engine lists them.
constexpr std::array<DesignedAction, 41> kMainActions = {{
    {"ActionOpenPicture", "Файл", "Открыть изображение", 1, "Ctrl+O"},
    {"ActionSaveCard", "Файл", "Сохранить карточку", 2, "Ctrl+S"},
    {"ActionPictureResize", "Изображение", "Размер", 201, "Ctrl+T"},
    {"ActionResizeMinus5", "Изображение", "Размер - уменьшить", 202, "F3"},
    {"ActionResizePlus5", "Изображение", "Размер - увеличить", 203, "F4"},
    {"ActionPictureBrCn", "Изображение", "Яркость/Контраст", 204, "Ctrl+B"},
    {"ActionViewPreview", "Вид", "Превью", 301, "Ctrl+P"},
    {"ActionHelp", "Справка", "Содержание", 601, "F1"},
    {"ActionUndo", "Правка", "Назад", 101, "Ctrl+Z"},
    {"ActionRedo", "Правка", "Вперед", 102, "Ctrl+Y"},
    {"ActionImageReset", "Правка", "Сброс", 103, "Ctrl+R"},
    {"ActionCopyCard", "Правка", "Копировать карточку", 104, "Shift+Ctrl+C"},
    {"ActionCopyBitmap", "Правка", "Копировать только рисунок", 105, "Shift+Ctrl+B"},
    {"ActionSaveBitmap", "Файл", "Сохранить только рисунок", 3, "Shift+Ctrl+S"},
    {"ActionGalleryOpen", "Галерея", "Открыть", 501, "Ctrl+G"},
    {"ActionPasteImage", "Правка", "Вставить изображение", 106, "Shift+Ctrl+V"},
    {"ActionGalleryAdd", "Галерея", "Добавить", 502, "Ctrl+A"},
    {"ActionProperties", "Настройка", "Параметры", 401, "F8"},
    {"ActionSwitchTemplates", "Настройка", "Переключить шаблоны", 402, "F11"},
    {"ActionExit", "Файл", "Выход", 4, ""},
    {"ActionPictureInvert", "Изображение", "Инвертировать", 205, ""},
    {"ActionPictureGrayscale", "Изображение", "Оттенки серого", 206, ""},
    {"ActionFilterBlur", "Фильтры", "Blur", 0, ""},
    {"ActionFilterBlurMore", "Фильтры", "Blur More", 0, ""},
    {"ActionFilterGaussianBlur", "Фильтры", "Gaussian Blur", 0, ""},
    {"ActionFilterSharpen", "Фильтры", "Sharpen", 0, ""},
    {"ActionFilterSharpenMore", "Фильтры", "Sharpen More", 0, ""},
    {"ActionFilterUnsharpMask", "Фильтры", "Unsharp Mask", 0, ""},
    {"ActionFilterSmooth", "Фильтры", "Smooth", 0, ""},
    {"ActionFilterSmoothCircle", "Фильтры", "Smooth Circle", 0, ""},
    {"ActionFilterSmoothCone", "Фильтры", "Smooth Cone", 0, ""},
    {"ActionFilterSmoothPyramidal", "Фильтры", "Smooth Pyramidal", 0, ""},
    {"ActionFilterAverage", "Фильтры", "Average", 0, ""},
    {"ActionFilterAverageMore", "Фильтры", "Average More", 0, ""},
    {"ActionFilterEdge", "Фильтры", "Edge", 0, ""},
    {"ActionFilterHighPass", "Фильтры", "High Pass", 0, ""},
    {"ActionFilterLowPass", "Фильтры", "Low Pass", 0, ""},
    {"ActionFilterMosaic", "Фильтры", "Mosaic", 0, ""},
    {"ActionGalleryAddPopup", "Галерея", "Добавить в галерею", 0, ""},
    {"ActionAbout", "Справка", "О программе...", 0, ""},
    // Added after the first release: after the others, so that older [Shortcuts] sections,
    // which number their entries, still load as they were saved.
    {"ActionAutoFrame", "Изображение", "Авто-кадр", 207, "Shift+Ctrl+A"},
}};

// The gallery's tags are all 0. Within each table the names are distinct and so are the non-empty
// keys; FindAction relies on distinct names, as it returns the first match. The array size must
// equal the row count: more rows fail to compile, and fewer leave trailing rows value-initialized
// with empty names.
constexpr std::array<DesignedAction, 39> kGalleryActions = {{
    {"ActionSetParams", "Настройка", "Параметры", 0, "F8"},
    {"ActionHelp", "Справка", "Содержание", 0, "F1"},
    {"ActionNew", "Файл", "Новая галерея", 0, "Ctrl+N"},
    {"ActionOpen", "Файл", "Открыть", 0, "Ctrl+O"},
    {"ActionSave", "Файл", "Сохранить", 0, "Ctrl+S"},
    {"ActionSaveAs", "Файл", "Сохранить как...", 0, "Shift+Ctrl+S"},
    {"ActionPastePicture", "Файл", "Вставить рисунок", 0, "Ctrl+V"},
    {"ActionImportPictures", "Файл", "Импортировать рисунки", 0, "Ctrl+I"},
    {"ActionCardsShuffle", "Действия", "Перемешать карточки", 0, "Ctrl+Alt+S"},
    {"ActionCardsCompress", "Действия", "Уплотнить карточки", 0, "Ctrl+Alt+C"},
    {"ActionCardsLockAll", "Действия", "Заблокировать все", 0, "Shift+Ctrl+L"},
    {"ActionCardsUnlockAll", "Действия", "Разблокировать все", 0, "Shift+Ctrl+U"},
    {"ActionCopyLook", "Правка", "Копировать оформление", 0, "Shift+Ctrl+C"},
    {"ActionPasteLook", "Правка", "Вставить оформление", 0, "Shift+Ctrl+V"},
    {"ActionClose", "Файл", "Закрыть", 0, ""},
    {"ActionSaveAllCards", "Card", "Сохранить все карточки", 0, ""},
    {"ActionSaveAllSources", "Card", "Сохранить все рисунки", 0, ""},
    {"ActionNotes", "Настройка", "Описание", 0, ""},
    {"ActionCardParams", "Card", "Свойства", 0, ""},
    {"ActionCopyCard", "Card", "Копировать карточку", 0, ""},
    {"ActionCopySource", "Card", "Копировать только рисунок", 0, ""},
    {"ActionSaveCard", "Card", "Сохранить карточку", 0, ""},
    {"ActionSaveSource", "Card", "Сохранить только рисунок", 0, ""},
    {"ActionLightHeader", "Popup", "Светлый заголовок", 0, ""},
    {"ActionLightFrame", "Popup", "Светлая рамка", 0, ""},
    {"ActionLightSetName", "Popup", "Светлое название сета", 0, ""},
    {"ActionLightCardNumber", "Popup", "Светлый номер", 0, ""},
    {"ActionLockImage", "Popup", "Заблокировать", 0, ""},
    {"ActionDelete", "Card", "Удалить", 0, ""},
    // Added after the first release: after the others, so that older [Shortcuts] sections,
    // which number their entries, still load as they were saved.
    {"ActionUndo", "Правка", "Отменить", 0, "Ctrl+Z"},
    {"ActionRedo", "Правка", "Повторить", 0, "Ctrl+Y"},
    {"ActionSelectAll", "Правка", "Выделить все", 0, "Ctrl+A"},
    {"ActionFind", "Правка", "Найти", 0, "Ctrl+F"},
    {"ActionZoomIn", "Вид", "Крупнее", 0, "Ctrl+="},
    {"ActionZoomOut", "Вид", "Мельче", 0, "Ctrl+-"},
    {"ActionZoomReset", "Вид", "Обычный размер", 0, "Ctrl+0"},
    {"ActionSaveSelectedCards", "Card", "Сохранить выделенные карточки", 0, ""},
    {"ActionSaveSelectedSources", "Card", "Сохранить выделенные рисунки", 0, ""},
    {"ActionAddFromFolder", "Файл", "Добавить из папки...", 0, ""},
}};

}  // namespace

const DesignedWindow& MainWindowDesign() {
    // Built once, on the first call, and shared by every caller. Its span views the static
    // kMainActions, which lives for the whole program.
    static const DesignedWindow window{"FormMain", "Главное окно", "ActionListMainMenu",
                                       kMainActions};
    return window;
}

const DesignedWindow& GalleryWindowDesign() {
    // Same pattern as MainWindowDesign, naming its action list "ActionList".
    static const DesignedWindow window{"FormGallery", "Галерея", "ActionList", kGalleryActions};
    return window;
}

// Adapts one table row to ShortcutAction: the texts come from the row, and the shortcut is a value
// of this object alone.
class DesignedActionSet::Action : public ShortcutAction {
public:
    Action(std::string_view formName, const DesignedAction& design)
        : formName_(formName), design_(design), shortCut_(TextToShortcut(design.keyText)) {}
    std::string FormName() const override { return std::string(formName_); }
    std::string Name() const override { return std::string(design_.name); }
    std::string Category() const override { return std::string(design_.category); }
    std::string Caption() const override { return std::string(design_.caption); }
    KeyCode Shortcut() const override { return shortCut_; }
    // Changes only this object; the table keeps the designed key, so a new set starts from it
    // again.
    void SetShortcut(KeyCode shortCut) override { shortCut_ = shortCut; }

private:
    // formName_ and design_ point into the DesignedWindow's data, which must outlive the set.
    std::string_view formName_;
    const DesignedAction& design_;
    KeyCode shortCut_;
};

DesignedActionSet::DesignedActionSet(const DesignedWindow& window) {
    // One Action per row, in table order. pointers_ holds the same objects as non-owning interface
    // pointers, in the same order, for Actions(). Those pointers survive reallocation of actions_,
    // because moving a unique_ptr never moves the Action it owns.
    for (const DesignedAction& design : window.actions) {
        actions_.push_back(std::make_unique<Action>(window.formName, design));
        pointers_.push_back(actions_.back().get());
    }
}

// Defined here, where Action is complete, since destroying a unique_ptr<Action> needs the full
// type.
DesignedActionSet::~DesignedActionSet() = default;

// Linear search by exact, case-sensitive name; the first match is returned, or nullptr when none
// matches. The set keeps ownership of the result.
ShortcutAction* DesignedActionSet::FindAction(std::string_view name) const {
    for (const auto& action : actions_) {
        if (action->Name() == name) {
            return action.get();
        }
    }
    return nullptr;
}

}  // namespace kw
