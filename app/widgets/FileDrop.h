#pragma once

#include <functional>

#include <QObject>
#include <QPoint>
#include <QStringList>

class QMimeData;
class QWidget;

namespace kw {

// Lets a window take files dropped from a file manager: local files are accepted and handed
// over as paths, in the order the drag lists them, with the screen point of the drop; anything
// else, and a drag that the window itself started, is refused.
class FileDrop : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList& files)>;
    using PointHandler = std::function<void(const QStringList& files, QPoint screenPoint)>;

    // Owned by the window it serves.
    FileDrop(QWidget* window, Handler handler);
    FileDrop(QWidget* window, PointHandler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PointHandler handler_;
};

// The local files of a drag's data; empty when it carries none.
QStringList DroppedFiles(const QMimeData* data);

}  // namespace kw
