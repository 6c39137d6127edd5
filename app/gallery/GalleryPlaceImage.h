#pragma once

#include <QImage>
#include <QWidget>

namespace kw {

// One place of the gallery grid: a 126 x 168 picture (the composed card, or the placeholder of a
// free place) that knows its place index. The gallery window handles its mouse.
class GalleryPlaceImage : public QWidget {
    Q_OBJECT
public:
    GalleryPlaceImage(QWidget* parent, int index);

    int Index() const { return index_; }
    void SetPicture(QImage picture);
    const QImage& Picture() const { return picture_; }
    // The current card gets a focus frame, each card of a selection of several a highlight.
    void SetMarks(bool current, bool selected);
    bool IsCurrent() const { return current_; }
    bool IsSelected() const { return selected_; }
    // A card that the find line's filter leaves out lies under a veil.
    void SetDimmed(bool dimmed);
    bool IsDimmed() const { return dimmed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index_;
    QImage picture_;
    bool current_ = false;
    bool selected_ = false;
    bool dimmed_ = false;
};

}  // namespace kw
