#pragma once

#include <QDialog>

#include "app/properties/ProgramOptions.h"
#include "app/properties/PropertiesPrompts.h"
#include "settings/ShortcutTable.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace kw {

class ShortcutListPage;

// The program's options: the card template, quick scaling, the gallery files' association,
// snapping and the catalogue site ("Основные"), the gallery's spacing, behaviour and hints
// ("Галерея") and the keys of both windows ("Горячие клавиши"). It only collects values: the
// main window applies them. OK refuses a site address the ID search could not use.
class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // keys is edited in place by the hot-key tab; give a copy to keep Cancel harmless.
    PropertiesDialog(QWidget* parent, const ProgramOptions& options, ShortcutTable& keys,
                     const ShortcutTable& defaults, PropertiesPrompts prompts);

    // The options as the controls set them.
    ProgramOptions Values() const;
    ShortcutListPage& ShortcutPage() const { return *shortcuts_; }

public slots:
    void accept() override;

private:
    QWidget* NewMainPage();
    QWidget* NewGalleryPage();
    void FillFrom(const ProgramOptions& options);
    void GameNameClicked();

    ProgramOptions loaded_;
    PropertiesPrompts prompts_;
    QTabWidget* pages_ = nullptr;
    QRadioButton* original_ = nullptr;
    QRadioButton* vantrel_ = nullptr;
    QRadioButton* perCent_ = nullptr;
    QRadioButton* points_ = nullptr;
    QSpinBox* multiplier_ = nullptr;
    QComboBox* filter_ = nullptr;
    QCheckBox* registerPxk_ = nullptr;
    QCheckBox* snapMain_ = nullptr;
    QCheckBox* snapGallery_ = nullptr;
    QSpinBox* snapZone_ = nullptr;
    QLineEdit* catalogueSite_ = nullptr;
    QSpinBox* spacingH_ = nullptr;
    QSpinBox* spacingV_ = nullptr;
    QCheckBox* modal_ = nullptr;
    QCheckBox* scrollByRow_ = nullptr;
    QCheckBox* hintNumber_ = nullptr;
    QCheckBox* hintGameId_ = nullptr;
    QCheckBox* hintGameName_ = nullptr;
    QCheckBox* hintGameNameCut_ = nullptr;
    ShortcutListPage* shortcuts_ = nullptr;
};

}  // namespace kw
