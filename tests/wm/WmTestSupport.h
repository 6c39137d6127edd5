#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "tests/gui/GuiTestSupport.h"

// Input goes through the X server as a user's would (xdotool), so that the window manager and
// Qt's modality decide where it lands; the stacking order is the window manager's own list.
namespace kw::test {

inline void XTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(tool.waitForFinished(10000)) << "xdotool did not end";
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

inline void ClickAt(QPoint global) {
    // No --sync: it waits for ever when the pointer is already there.
    XTool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
           QStringLiteral("click"), QStringLiteral("1")});
}

inline void ClickOn(const QWidget& widget) {
    ClickAt(widget.mapToGlobal(widget.rect().center()));
}

// Keys by their X names ("Escape", "Down", "ctrl+g"), to whichever window has the focus.
inline void PressKeys(const QStringList& keys) {
    XTool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys);
}

// The managed top-level windows, bottom first, as the window manager stacks them.
inline std::vector<WId> StackingOrder() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    EXPECT_TRUE(xprop.waitForFinished(10000));
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    std::vector<WId> order;
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash < 0) {
        return order;
    }
    for (const QString& item : text.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        order.push_back(static_cast<WId>(item.trimmed().toULongLong(nullptr, 16)));
    }
    return order;
}

// Whether the window manager stacks the upper window above the lower one.
inline bool StackedAbove(const QWidget& upper, const QWidget& lower) {
    const std::vector<WId> order = StackingOrder();
    const auto at = [&](const QWidget& w) {
        return std::find(order.begin(), order.end(), w.window()->winId()) - order.begin();
    };
    const auto up = at(upper);
    const auto low = at(lower);
    return up < static_cast<std::ptrdiff_t>(order.size()) &&
           low < static_cast<std::ptrdiff_t>(order.size()) && up > low;
}

// Waits, running the events, until the condition holds; false after the time is up.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return QTest::qWaitFor(condition, static_cast<int>(limit.count()));
}

// The shown message box with this caption, if any.
inline QMessageBox* ShownBox(const QString& caption) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible() && box->windowTitle() == caption) {
            return box;
        }
    }
    return nullptr;
}

// Works the windows while a command runs its own event loops: every 50 ms the step runs until
// it says it is done. A command still running after the limit fails the test, and every
// dialog is then closed so that it ends.
class Driver {
public:
    explicit Driver(std::function<bool()> step,
                    std::chrono::milliseconds limit = std::chrono::seconds(60))
        : step_(std::move(step)), limit_(limit) {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        clock_ = std::chrono::steady_clock::now();
        timer_.start();
    }
    bool Done() const { return done_; }
    bool TimedOut() const { return timedOut_; }

private:
    void Tick() {
        if (busy_ || done_) {
            return;
        }
        busy_ = true;
        if (std::chrono::steady_clock::now() - clock_ > limit_) {
            timedOut_ = true;
            done_ = true;
            ADD_FAILURE() << "the windows did not answer in time";
            CloseAll();
        } else {
            done_ = step_();
        }
        busy_ = false;
    }
    static void CloseAll() {
        QTimer::singleShot(0, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                    dialog->reject();
                }
            }
        });
    }

    std::function<bool()> step_;
    std::chrono::milliseconds limit_;
    std::chrono::steady_clock::time_point clock_;
    QTimer timer_;
    bool busy_ = false;
    bool done_ = false;
    bool timedOut_ = false;
};

}  // namespace kw::test
