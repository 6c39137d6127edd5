#pragma once

#include <optional>
#include <string>

#include <QDialog>

#include "app/gameslist/GamesListPrompts.h"
#include "catalogue/GameCatalogue.h"

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QTimer;

namespace kw {

class GamesListModel;
class IniDocument;

// The games list: owns the game catalogue for the whole run, loads it in the background,
// filters it as the user types and is shown modally to pick a game's ID. Its menu copies a
// title, opens and saves catalogue files; the filter box's button runs the ID search and
// merges what it finds.
class GamesListWindow : public QDialog {
    Q_OBJECT
public:
    explicit GamesListWindow(QWidget* owner);

    const GameCatalogue& Catalogue() const { return catalogue_; }
    void SetPrompts(GamesListPrompts prompts) { prompts_ = std::move(prompts); }

    // [Properties] IDFileName and the catalogue site's address.
    void LoadSettings(const IniDocument& ini);
    void SaveSettings(IniDocument& ini) const;
    // The game pages' base address that the ID search asks (UTF-8).
    const std::string& SiteAddress() const { return siteAddress_; }
    void SetSiteAddress(std::string address);
    // Loads the catalogue file in the background (nothing while a load runs).
    void StartLoad();

    // Shows the list modally; the ID text of the row chosen with Enter or a double-click
    // ("NA" for the unknown game), or nothing when the list was closed otherwise. Over names
    // the dialog that asks, if another than the main window.
    std::optional<std::string> PickId(QWidget* over = nullptr);

    // The commands of the menu and the filter box's button.
    void CopyGameName();
    void OpenCatalogueFile();
    void SaveCatalogueAs();
    void SearchIds();

    QLineEdit* FilterEdit() const { return filter_; }
    QListView* List() const { return list_; }
    QMenu* PopupMenu() const { return popup_; }
    QAction* RefreshAction() const { return refresh_; }
    // What to do first, shown below the list while the catalogue is empty.
    QLabel* EmptyHint() const { return emptyHint_; }
    const GamesListModel& Rows() const { return *model_; }
    // The selected row, or -1.
    int SelectedRow() const;

signals:
    // A load completed or found lines were merged: the titles may have changed.
    void CatalogueChanged();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildPopupMenu();
    void ApplyFilter();
    void AcceptSelection();
    void PollLoad();
    void ShowLoadError();
    void UpdateCommands();
    bool ForwardKeyToList(const QKeyEvent& key);

    GameCatalogue catalogue_;
    GamesListPrompts prompts_ = GamesListPrompts::Dialogs();
    std::string siteAddress_;
    GamesListModel* model_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QAction* refresh_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    QMenu* popup_ = nullptr;
    QAction* copyName_ = nullptr;
    QAction* openFile_ = nullptr;
    QAction* saveAs_ = nullptr;
    QTimer* loadPoll_ = nullptr;
};

}  // namespace kw
