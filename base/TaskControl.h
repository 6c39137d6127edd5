#pragma once

#include <functional>
#include <string>

#include "base/Error.h"

namespace kw {

// How a long picture operation reports progress, learns that it should stop, and how many
// threads it may use. A default TaskControl reports nothing and uses every core.
struct TaskControl {
    // Called from the calling thread with 0..100; returning false cancels the operation.
    std::function<bool(int percent)> OnProgress;
    int Threads = 0;  // 0: all cores
};

// Thrown when OnProgress asked to stop; the operation leaves its target unchanged.
class Cancelled : public Error {
public:
    Cancelled() : Error("Операция прервана") {}
};

// A control for one stage of a longer operation: the stage's 0..100 is reported to the given
// control as from..to. The result refers to control, which must outlive it.
TaskControl ProgressPart(const TaskControl* control, int from, int to);

// Threads to use for the control (at least 1).
int ThreadCount(const TaskControl* control);

// Runs body(begin, end) over row ranges that together cover 0 .. rows - 1, on up to
// ThreadCount threads. Each range is handled by one thread only, so a body that writes only
// its own rows needs no locks. Progress is reported from the calling thread; when the control
// cancels, the remaining ranges are skipped and Cancelled is thrown after all threads stop.
// An exception from body is rethrown on the calling thread.
void ParallelRows(int rows, const TaskControl* control,
                  const std::function<void(int begin, int end)>& body);

}  // namespace kw
