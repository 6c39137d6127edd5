/*
 * Lets a window accept local files dragged onto it. An event filter installed on the window
 * answers DragEnter and DragMove, and on Drop it collects the local paths and maps the drop point
 * to screen coordinates. The handler is then called later from the event loop. Drags that start
 * inside the same window, or that carry no local files, are refused at every stage.
 */
#include "app/widgets/FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace kw {

QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    // A null pointer or data without URLs gives an empty list, which the filter treats as a
    // refusal.
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        // Non-file URLs, such as web links, are skipped, so a mixed drag keeps only its local
        // paths.
        if (url.isLocalFile()) {
            files.append(url.toLocalFile());
        }
    }
    return files;
}

namespace {

// Files from a drag that leaves this very window (its own cards going out) are not taken back.
bool FromElsewhere(QObject* window, const QDropEvent& drag) {
    // The cast gives null when the drag comes from another application, and that counts as coming
    // from elsewhere.
    const auto* source = qobject_cast<const QWidget*>(drag.source());
    return source == nullptr || source->window() != window;
}

}  // namespace

FileDrop::FileDrop(QWidget* window, Handler handler)
    : FileDrop(window, [handler = std::move(handler)](const QStringList& files, QPoint) {
          handler(files);
      }) {}

FileDrop::FileDrop(QWidget* window, PointHandler handler)
    : QObject(window), handler_(std::move(handler)) {
    // Without this flag the window receives no drag events for the filter to see.
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (FromElsewhere(watched, *drag) && !DroppedFiles(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            // Returning true consumes the event, so the window's own drag handlers never run.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = DroppedFiles(drop->mimeData());
            if (files.isEmpty() || !FromElsewhere(watched, *drop)) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // The drop position is relative to the watched window; it is mapped to screen
            // coordinates for the handler.
            const QPoint at =
                static_cast<QWidget*>(watched)->mapToGlobal(drop->position().toPoint());
            // The drag source waits for the drop to end; the files are taken afterwards.
            QMetaObject::invokeMethod(
                this, [this, files, at] { handler_(files, at); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace kw
