#pragma once

#include <functional>

#include "catalogue/IdSearch.h"
#include "catalogue/PageFetchReportQueue.h"

namespace kw {

// Runs an ID search to its end without a window: the timer becomes a deadline, and the
// reports of the search's fetches are taken from the queue (which the search must have been
// given as its relay) and handed to the search in order. stopRequested is asked every 100 ms at
// least and acts as the Stop button; onChange is called after every step, for progress. Returns
// once the search has stopped; its Found lines are then final.
void RunIdSearch(IdSearch& search, PageFetchReportQueue& queue,
                 const std::function<bool()>& stopRequested,
                 const std::function<void(const IdSearch&)>& onChange);

}  // namespace kw
