#pragma once

#include <functional>

#include <QMessageBox>
#include <QStringList>

class QDialog;
class QWidget;

namespace kw {

// A message box the gallery window shows: a question, a warning, a summary or an error.
struct Question {
    Question() = default;
    Question(QMessageBox::Icon icon, QString caption, QString text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
             QMessageBox::StandardButton escape = QMessageBox::NoButton)
        : icon(icon),
          caption(std::move(caption)),
          text(std::move(text)),
          buttons(buttons),
          escape(escape) {}

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The answer of Escape and the close box, when it must not be Qt's choice.
    QMessageBox::StandardButton escape = QMessageBox::NoButton;
    // A longer text the box shows on request.
    QString details;
};

// The file dialogs of the gallery window, and the folder chooser of the export.
enum class FileChoice {
    OpenGallery,
    SaveGallery,
    ImportPictures,
    SaveCard,
    SavePicture,
    ExportFolder,
    PictureFolder,
    LoadText,
    SaveText
};

// How the gallery window asks the user: message boxes and file dialogs. The window holds these
// as function objects so that the window tests can answer them; by default they are Qt's own
// modal dialogs.
struct GalleryPrompts {
    std::function<QMessageBox::StandardButton(QWidget* owner, const Question& question)> ask;
    // The chosen files (one, except for the import), or none when the dialog was cancelled.
    // start is the folder to begin in or, for the save choices, the proposed file.
    std::function<QStringList(QWidget* owner, FileChoice choice, const QString& start)> choose;
    // Shows one of the gallery's dialogs modally; true when it was accepted.
    std::function<bool(QDialog& dialog)> run;

    static GalleryPrompts Dialogs();
};

}  // namespace kw
