/*
 * Shows an IdSearch as a small fixed-size dialog. The search holds the state and decides
 * everything, while the window only forwards button clicks, Esc, close requests, timer ticks and
 * fetch reports to it. Every forwarded step goes through Run, which performs the step and then
 * ShowState, so the caption, label, buttons and timer always reflect the search after each step.
 * Fetch reports are posted to the window's event queue before they reach the search. The dialog
 * accepts itself once the search reports Closed.
 */
#include "app/IdSearchWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kw {

// The flags give a title bar without the system buttons.
IdSearchWindow::IdSearchWindow(QWidget* owner, IdSearchOptions options,
                               std::vector<int32_t> candidates)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      search_(
          std::make_unique<IdSearch>(std::move(options), static_cast<PageFetchListener&>(*this))) {
    // The candidates are in place before the caption is first read.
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
    // The fixed label width sets the dialog's width, because the size is later fixed to the
    // layout's hint.
    label_->setFixedWidth(363);
    (new QVBoxLayout(frame))->addWidget(label_);

    stop_ = new QPushButton(QStringLiteral("Стоп"), this);
    stop_->setObjectName(QStringLiteral("BitBtnStop"));
    close_ = new QPushButton(QStringLiteral("Закрыть"), this);
    close_->setObjectName(QStringLiteral("BitBtnClose"));
    // Close starts disabled; from then on ShowState enables it whenever the search allows.
    close_->setEnabled(false);
    for (QPushButton* button : {stop_, close_}) {
        // Without auto-default, Enter does not press Stop or Close.
        button->setAutoDefault(false);
    }
    connect(stop_, &QPushButton::clicked, this, [this] { Run([this] { search_->Stop(); }); });
    connect(close_, &QPushButton::clicked, this, [this] { Run([this] { search_->Close(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(stop_);
    buttons->addWidget(close_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addLayout(buttons);
    setFixedWidth(sizeHint().width());
    setFixedHeight(sizeHint().height());

    timer_ = new QTimer(this);
    // The timer is single-shot, and ShowState alone decides when it starts again.
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { Run([this] { search_->TimerTick(); }); });
}

// The search goes first: it waits for a fetch in progress, which reports to this window.
IdSearchWindow::~IdSearchWindow() {
    search_.reset();
}

void IdSearchWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The search's Show step runs on the first show only; later shows of the same window skip it.
    if (!std::exchange(started_, true)) {
        Run([this] { search_->Show(); });
    }
}

void IdSearchWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Esc goes to the search instead of QDialog's reject, so the search decides whether the
        // window closes.
        Run([this] { search_->Escape(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

// The title bar cannot close the window; a close request acts as Esc does.
void IdSearchWindow::closeEvent(QCloseEvent* event) {
    // Once the search is closed, the close goes through as usual.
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
    // Refreshing after every step keeps the widgets from lagging behind the search.
    ShowState();
}

void IdSearchWindow::ShowState() {
    const IdSearch& s = *search_;
    setWindowTitle(QString::fromStdString(s.Caption()));
    label_->setText(QString::fromStdString(s.Label()));
    // Focus moves to Close only when Stop goes from enabled to disabled, so the keyboard focus is
    // not left on a disabled button.
    const bool wasStopping = stop_->isEnabled();
    stop_->setEnabled(s.StopEnabled());
    close_->setEnabled(s.CloseEnabled());
    if (wasStopping && !s.StopEnabled()) {
        close_->setFocus();
    }
    if (!s.TimerOn()) {
        timer_->stop();
    } else if (s.TimerStarts() != timerStartsSeen_) {
        timer_->start(s.TimerInterval());
    }
    timerStartsSeen_ = s.TimerStarts();
    // After accept the dialog is hidden, so later refreshes do not accept it again.
    if (s.Closed() && isVisible()) {
        accept();
    }
}

}  // namespace kw
