#pragma once

#include <functional>

#include <QMessageBox>
#include <QStringList>

class QWidget;

namespace kw {

// A message box the gallery window shows: a question, a warning, a summary or an error.
struct Question {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// The file dialogs of the gallery window.
enum class FileChoice { OpenGallery, SaveGallery, ImportPictures };

// How the gallery window asks the user: message boxes and file dialogs. The window holds these
// as function objects so that the window tests can answer them; by default they are Qt's own
// modal dialogs.
struct GalleryPrompts {
    std::function<QMessageBox::StandardButton(QWidget* owner, const Question& question)> ask;
    // The chosen files (one, except for the import), or none when the dialog was cancelled.
    std::function<QStringList(QWidget* owner, FileChoice choice, const QString& folder)> choose;

    static GalleryPrompts Dialogs();
};

}  // namespace kw
