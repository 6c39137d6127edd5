#pragma once

#include <functional>

#include <QDialog>

class QAction;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kw {

class GalleryCardData;

// Shows the games list to pick a game ID; returns the ID part of the chosen row, or an empty
// text when the list was closed without a choice.
using GameIdPicker = std::function<QString(QWidget* owner)>;

// The card dialog: the game's name on one or two lines, its number and the card's type.
class GalleryCardDialog : public QDialog {
    Q_OBJECT
public:
    // An empty picker leaves the ID search button disabled.
    GalleryCardDialog(QWidget* parent, int index, const GalleryCardData& card,
                      GameIdPicker pickGameId);

    // Writes the fields into the card.
    void ApplyTo(GalleryCardData& card) const;
    // Whether the games list was shown, which may have loaded or changed it meanwhile.
    bool ListUsed() const { return listUsed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PickGameId();

    GameIdPicker pickGameId_;
    bool listUsed_ = false;
    QLineEdit* gameName1_ = nullptr;
    QLineEdit* gameName2_ = nullptr;
    QCheckBox* centerName_ = nullptr;
    QLineEdit* gameNumber_ = nullptr;
    QAction* searchId_ = nullptr;
    QRadioButton* common_ = nullptr;
    QRadioButton* rare_ = nullptr;
    QRadioButton* unique_ = nullptr;
};

}  // namespace kw
