/*
 * Hosts one IdSearch in a fixed-size dialog. Every step of the search goes through Run, which
 * applies the step and then calls ShowState. A step may come from a button, Esc, the first show,
 * the single-shot timer or a fetch report. ShowState copies the search's caption, label, progress,
 * found lines, button states and timer wishes onto the widgets. Fetch reports are posted to this
 * window's thread before they touch the search. The list widget mirrors the search's found lines,
 * and DropSelected removes the same rows from both.
 */
#include "app/gameslist/IdSearchWindow.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/Cp1251.h"

namespace kw {

// The flags ask for a title bar without its usual buttons. The window passes itself as the
// search's fetch listener, and the candidate IDs are handed over after the search is built, before
// anything can run it.
IdSearchWindow::IdSearchWindow(QWidget* owner, IdSearchOptions options,
                               std::vector<int32_t> candidates)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      search_(
          std::make_unique<IdSearch>(std::move(options), static_cast<PageFetchListener&>(*this))) {
    search_->Candidates = std::move(candidates);
    setObjectName(QStringLiteral("FormRefresh"));
    setWindowTitle(QString::fromStdString(search_->Caption()));

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    label_ = new QLabel(frame);
    label_->setObjectName(QStringLiteral("LabelGame"));
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    // This fixed label width drives the dialog's width, which is frozen from the size hint below.
    label_->setFixedWidth(363);
    (new QVBoxLayout(frame))->addWidget(label_);

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("LabelProgress"));
    // Large IDs and counts wrap within the window's fixed width.
    progress_->setWordWrap(true);
    progress_->setMinimumHeight(2 * progress_->fontMetrics().lineSpacing());
    foundList_ = new QListWidget(this);
    foundList_->setObjectName(QStringLiteral("ListFound"));
    foundList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    foundList_->setFixedHeight(6 * foundList_->fontMetrics().height() + 8);
    drop_ = new QPushButton(QStringLiteral("Не добавлять"), this);
    drop_->setObjectName(QStringLiteral("BitBtnDrop"));
    drop_->setToolTip(QStringLiteral("Выбранные игры не попадут в список игр"));
    drop_->setEnabled(false);
    connect(foundList_, &QListWidget::itemSelectionChanged, this,
            [this] { drop_->setEnabled(!foundList_->selectedItems().isEmpty()); });
    connect(drop_, &QPushButton::clicked, this, &IdSearchWindow::DropSelected);

    stop_ = new QPushButton(QStringLiteral("Стоп"), this);
    stop_->setObjectName(QStringLiteral("BitBtnStop"));
    close_ = new QPushButton(QStringLiteral("Закрыть"), this);
    close_->setObjectName(QStringLiteral("BitBtnClose"));
    close_->setEnabled(false);
    // With auto-default off, Enter in the dialog presses none of these buttons.
    for (QPushButton* button : {drop_, stop_, close_}) {
        button->setAutoDefault(false);
    }
    connect(stop_, &QPushButton::clicked, this, [this] { Run([this] { search_->Stop(); }); });
    connect(close_, &QPushButton::clicked, this, [this] { Run([this] { search_->Close(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(drop_);
    buttons->addStretch(1);
    buttons->addWidget(stop_);
    buttons->addWidget(close_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addWidget(progress_);
    column->addWidget(foundList_);
    column->addLayout(buttons);
    // The size is fixed to what the finished layout asks for, so later texts do not resize the
    // window.
    setFixedWidth(sizeHint().width());
    setFixedHeight(sizeHint().height());

    timer_ = new QTimer(this);
    // Single-shot: ShowState starts it again only when the search asks for a new start.
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { Run([this] { search_->TimerTick(); }); });
}

// The search goes first: it waits for a fetch in progress, which reports to this window.
IdSearchWindow::~IdSearchWindow() {
    search_.reset();
}

void IdSearchWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show starts the search; later shows do nothing.
    if (!std::exchange(started_, true)) {
        Run([this] { search_->Show(); });
    }
}

void IdSearchWindow::keyPressEvent(QKeyEvent* event) {
    // Esc goes to the search instead of QDialog, whose own Esc handling would reject and close the
    // window before the search has stopped.
    if (event->key() == Qt::Key_Escape) {
        Run([this] { search_->Escape(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

// The title bar cannot close the window; a close request acts as Esc does.
void IdSearchWindow::closeEvent(QCloseEvent* event) {
    if (!search_->Closed()) {
        event->ignore();
        Run([this] { search_->Escape(); });
        return;
    }
    QDialog::closeEvent(event);
}

// A report queued for this window is dropped with it, so none reaches a deleted search.
void IdSearchWindow::OnFetchProgress(size_t bytesRead) {
    QMetaObject::invokeMethod(
        this, [this, bytesRead] { Run([&] { search_->OnFetchProgress(bytesRead); }); },
        Qt::QueuedConnection);
}

void IdSearchWindow::OnFetchDone() {
    QMetaObject::invokeMethod(
        this, [this] { Run([this] { search_->OnFetchDone(); }); }, Qt::QueuedConnection);
}

void IdSearchWindow::OnFetchFailed() {
    QMetaObject::invokeMethod(
        this, [this] { Run([this] { search_->OnFetchFailed(); }); }, Qt::QueuedConnection);
}

template <typename Step>
void IdSearchWindow::Run(Step&& step) {
    step();
    ShowState();
}

void IdSearchWindow::DropSelected() {
    std::vector<size_t> rows;
    for (const QModelIndex& index : foundList_->selectionModel()->selectedRows()) {
        rows.push_back(static_cast<size_t>(index.row()));
    }
    search_->DropFound(rows);
    // Rows are taken from the bottom up so earlier takes do not shift later indices. For selected
    // rows 1 and 3, 3 is taken and then 1. Taking 1 first would move the item at 3 to 2.
    std::sort(rows.rbegin(), rows.rend());
    for (const size_t row : rows) {
        // takeItem hands the item back, and the unique_ptr deletes it.
        const std::unique_ptr<QListWidgetItem> dropped(foundList_->takeItem(static_cast<int>(row)));
    }
    ShowState();
}

// Finds only ever come at the end; dropped lines leave the list and the search together.
void IdSearchWindow::ShowFound() {
    const std::vector<std::string>& found = search_->Found();
    // The list's count equals the number of found lines already shown, so only lines past it are
    // added: with 4 shown and 6 found, rows 4 and 5 are appended.
    for (size_t i = static_cast<size_t>(foundList_->count()); i < found.size(); ++i) {
        foundList_->addItem(QString::fromStdString(cp1251::ToUtf8(found[i])));
    }
}

void IdSearchWindow::ShowState() {
    const IdSearch& s = *search_;
    setWindowTitle(QString::fromStdString(s.Caption()));
    label_->setText(QString::fromStdString(s.Label()));
    progress_->setText(QString::fromStdString(s.ProgressText()));
    ShowFound();
    const bool wasStopping = stop_->isEnabled();
    stop_->setEnabled(s.StopEnabled());
    close_->setEnabled(s.CloseEnabled());
    if (wasStopping && !s.StopEnabled()) {
        // Stop has just gone from enabled to disabled, so the focus is handed to Close.
        close_->setFocus();
    }
    if (!s.TimerOn()) {
        timer_->stop();
    } else if (s.TimerStarts() != timerStartsSeen_) {
        timer_->start(s.TimerInterval());
    }
    timerStartsSeen_ = s.TimerStarts();
    // Once the search reports closed, the dialog accepts itself; the visibility check keeps accept
    // from running on a hidden window.
    if (s.Closed() && isVisible()) {
        accept();
    }
}

}  // namespace kw
