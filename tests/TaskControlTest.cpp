/*
 * Exercises ParallelRows, which runs a body on [begin, end) row ranges spread over
 * TaskControl::Threads threads. Each row must be covered exactly once, and nested calls made from
 * inside a body must finish. Progress is reported through OnProgress, and a false return ends the
 * call with Cancelled. An exception from the progress callback or from a body must reach the
 * caller.
 */
#include "base/TaskControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace kw {
namespace {

TEST(ParallelRows, CoversEveryRowOnceWithAnyThreadCount) {
    // Thread counts of 2 and 7 against a single row also cover the case of more threads than rows.
    for (const int threads : {1, 2, 7}) {
        for (const int rows : {1, 5, 1000}) {
            // Counters are atomic because ranges run at the same time. The vector is sized once at
            // construction, since atomics cannot be copied or moved.
            std::vector<std::atomic<int>> hits(static_cast<size_t>(rows));
            TaskControl control;
            control.Threads = threads;
            ParallelRows(rows, &control, [&](int begin, int end) {
                for (int r = begin; r < end; ++r) {
                    ++hits[static_cast<size_t>(r)];
                }
            });
            for (const auto& h : hits) {
                // Every row must be hit exactly once: 0 means a range was skipped and 2 means
                // ranges overlapped.
                ASSERT_EQ(h.load(), 1);
            }
        }
    }
}

// The threads are kept between calls; a call made on one of them, with or without progress,
// still covers its rows while the outer call's other ranges wait for threads.
TEST(ParallelRows, CallsInsideCallsFinish) {
    std::atomic<int> rows{0};
    TaskControl control;
    control.Threads = 3;
    // A copy of the same settings with a progress callback added. Even outer rows nest with the
    // plain control and odd rows with the reporting one, so both kinds run inside a worker.
    TaskControl reporting = control;
    reporting.OnProgress = [](int) { return true; };
    ParallelRows(12, &control, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            ParallelRows(50, r % 2 == 0 ? &control : &reporting,
                         [&](int from, int to) { rows += to - from; });
        }
    });
    // Each of the 12 outer rows starts an inner call over 50 rows, so 600 rows in all.
    EXPECT_EQ(rows.load(), 12 * 50);
}

TEST(ParallelRows, ReportsProgressAndCancels) {
    std::vector<int> seen;
    TaskControl control;
    control.Threads = 2;
    control.OnProgress = [&](int percent) {
        seen.push_back(percent);
        return true;
    };
    ParallelRows(4000, &control, [](int, int) {});
    ASSERT_FALSE(seen.empty());
    // The last report is 100 percent, even though the body does nothing.
    EXPECT_EQ(seen.back(), 100);

    std::atomic<int> rowsDone{0};
    // Returning false asks the call to stop.
    control.OnProgress = [](int) { return false; };
    EXPECT_THROW(ParallelRows(100000, &control,
                              [&](int begin, int end) {
                                  // The sleep keeps each range slow, so the stop lands well before
                                  // all 100000 rows are done. The count below 100000 then shows
                                  // that the remaining ranges were skipped.
                                  std::this_thread::sleep_for(std::chrono::microseconds(200));
                                  rowsDone += end - begin;
                              }),
                 Cancelled);
    EXPECT_LT(rowsDone.load(), 100000);
}

TEST(ParallelRows, AFailingProgressCallbackStopsTheWorkers) {
    TaskControl control;
    control.Threads = 2;
    // The callback throws instead of returning. The Error must come out of ParallelRows, and the
    // workers must stop early, as the row count shows.
    control.OnProgress = [](int) -> bool { throw Error("progress broke"); };
    std::atomic<int> rowsDone{0};
    EXPECT_THROW(ParallelRows(100000, &control,
                              [&](int begin, int end) {
                                  std::this_thread::sleep_for(std::chrono::microseconds(200));
                                  rowsDone += end - begin;
                              }),
                 Error);
    EXPECT_LT(rowsDone.load(), 100000);
}

TEST(ParallelRows, AFailureInABodyReachesTheCaller) {
    TaskControl control;
    control.Threads = 2;
    EXPECT_THROW(ParallelRows(100, &control,
                              [](int begin, int) {
                                  // Ranges starting at row 10 or below succeed and later ones
                                  // throw, so the failure comes from a worker while other ranges
                                  // still succeed.
                                  if (begin > 10) {
                                      throw Error("broken");
                                  }
                              }),
                 Error);
}

}  // namespace
}  // namespace kw
