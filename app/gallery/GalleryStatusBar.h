#pragma once

#include <QStatusBar>

#include "gallery/GalleryStatus.h"

class QLabel;

namespace kw {

// The gallery window's status bar: one label per field of GalleryStatusTexts. It also watches
// the place images it is given and tells which place the mouse is over.
class GalleryStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit GalleryStatusBar(QWidget* parent);

    // Shows the place's enter and leave as PlaceHovered.
    void WatchPlace(QWidget* place, int index);
    void Show(const GalleryStatusTexts& texts, const QString& filePath);

    QString CardsText() const;
    QString FileText() const;
    QString SelectedText() const;
    QString PlaceText() const;

signals:
    // -1 once the mouse left the place it was over.
    void PlaceHovered(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* AddField(const char* name, int stretch);

    QLabel* cards_;
    QLabel* file_;
    QLabel* selected_;
    QLabel* place_;
};

}  // namespace kw
