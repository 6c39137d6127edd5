#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "catalogue/IdSearch.h"
#include "catalogue/PageFetchListener.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace kw {

// The window of one ID search: it runs the core's search on a timer, relays the page fetches'
// reports from their thread to its own with queued calls, and shows the search's caption, text,
// progress and buttons. The lines found are listed as they come; the user may drop some of them
// ("Не добавлять") before they are merged. It cannot be closed before the search has stopped;
// Esc stops, then closes.
class IdSearchWindow : public QDialog, private PageFetchListener {
    Q_OBJECT
public:
    IdSearchWindow(QWidget* owner, IdSearchOptions options, std::vector<int32_t> candidates);
    ~IdSearchWindow() override;

    const IdSearch& Search() const { return *search_; }
    // The catalogue lines found, in the order found; final once the window has closed.
    const std::vector<std::string>& Found() const { return search_->Found(); }
    QPushButton* StopButton() const { return stop_; }
    QPushButton* CloseButton() const { return close_; }
    QLabel* Label() const { return label_; }
    QLabel* Progress() const { return progress_; }
    QListWidget* FoundList() const { return foundList_; }
    QPushButton* DropButton() const { return drop_; }
    // "Не добавлять": the selected lines of the list are not merged.
    void DropSelected();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // On the fetch thread: each report goes to the search on this window's thread.
    void OnFetchProgress(size_t bytesRead) override;
    void OnFetchDone() override;
    void OnFetchFailed() override;

    // Runs a step of the search and shows where it stands.
    template <typename Step>
    void Run(Step&& step);
    void ShowState();
    void ShowFound();

    std::unique_ptr<IdSearch> search_;
    uint64_t timerStartsSeen_ = 0;
    bool started_ = false;
    QLabel* label_ = nullptr;
    QLabel* progress_ = nullptr;
    QListWidget* foundList_ = nullptr;
    QPushButton* drop_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* close_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace kw
