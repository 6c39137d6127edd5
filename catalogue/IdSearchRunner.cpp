/*
 * Drives an IdSearch on the calling thread: each pass waits on the report queue until the earlier
 * of the timer deadline and the next stop poll, then delivers a report or fires the timer tick,
 * and re-arms the deadline whenever the search's timer-start count has moved.
 */
#include "catalogue/IdSearchRunner.h"

#include <algorithm>

namespace kw {

void RunIdSearch(IdSearch& search, PageFetchReportQueue& queue,
                 const std::function<bool()>& stopRequested,
                 const std::function<void(const IdSearch&)>& onChange) {
    using Clock = PageFetchReportQueue::Clock;
    constexpr auto kStopPoll = std::chrono::milliseconds(100);
    const auto changed = [&] {
        if (onChange) {
            onChange(search);
        }
    };

    search.Show();
    changed();
    uint64_t timerStarts = search.TimerStarts();
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(search.TimerInterval());
    while (search.StopEnabled()) {
        if (stopRequested && stopRequested()) {
            search.Stop();
            changed();
            break;
        }
        const Clock::time_point now = Clock::now();
        const Clock::time_point wake =
            search.TimerOn() ? std::min(due, now + kStopPoll) : now + kStopPoll;
        if (const std::optional<PageFetchReport> report = queue.WaitUntil(wake)) {
            report->DeliverTo(search);
        } else if (search.TimerOn() && Clock::now() >= due) {
            search.TimerTick();
        } else {
            continue;
        }
        if (search.TimerStarts() != timerStarts) {
            timerStarts = search.TimerStarts();
            due = Clock::now() + std::chrono::milliseconds(search.TimerInterval());
        }
        changed();
    }
}

}  // namespace kw
