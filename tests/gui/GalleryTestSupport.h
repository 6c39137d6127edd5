#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include "app/gallery/GalleryPrompts.h"
#include "base/Bitmap24.h"

namespace kw::test {

// Answers the gallery window's questions, file dialogs and its own dialogs from a script and
// records what it was asked. An unscripted question is answered as a closed box would be, an
// unscripted dialog is cancelled.
struct ScriptedPrompts {
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<QStringList> files;
    // Each works a dialog's controls and returns whether it is accepted.
    std::deque<std::function<bool(QDialog&)>> dialogWork;
    std::vector<Question> asked;
    std::vector<FileChoice> dialogs;
    std::vector<QString> starts;  // where each file dialog began

    GalleryPrompts Prompts() {
        return {[this](QWidget*, const Question& question) {
                    asked.push_back(question);
                    if (answers.empty()) {
                        return (question.buttons & QMessageBox::Cancel) ? QMessageBox::Cancel
                               : (question.buttons & QMessageBox::No)   ? QMessageBox::No
                                                                        : QMessageBox::Ok;
                    }
                    const QMessageBox::StandardButton answer = answers.front();
                    answers.pop_front();
                    return answer;
                },
                [this](QWidget*, FileChoice choice, const QString& start) {
                    dialogs.push_back(choice);
                    starts.push_back(start);
                    if (files.empty()) {
                        return QStringList();
                    }
                    QStringList chosen = files.front();
                    files.pop_front();
                    return chosen;
                },
                [this](QDialog& dialog) {
                    if (dialogWork.empty()) {
                        return false;
                    }
                    const auto work = dialogWork.front();
                    dialogWork.pop_front();
                    return work(dialog);
                }};
    }
    QString LastText() const { return asked.empty() ? QString() : asked.back().text; }
};

// Drops files on a window as a file manager does: the drag enters, then drops at `at` (window
// coordinates). Returns whether the window took the drag.
inline bool DropFiles(QWidget* window, const QStringList& files, QPoint at = {20, 20}) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) {
        urls.append(QUrl::fromLocalFile(file));
    }
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &dropped);
    QApplication::processEvents();
    return enter.isAccepted() && dropped.isAccepted();
}

// Shows the window and makes it active: a gallery window's commands run only then.
inline void ShowActive(QWidget& window) {
    window.resize(674, 498);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
}

// A card picture of one colour, so that a place tells which card it holds.
inline Bitmap24 CardPicture(uint8_t shade) {
    Bitmap24 picture(126, 168);
    picture.Fill(shade, static_cast<uint8_t>(255 - shade), 40);
    return picture;
}

}  // namespace kw::test
