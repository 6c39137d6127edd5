#pragma once

#include <cstddef>

namespace kw {

// What a page fetch tells its owner, in order: progress after every read, then exactly one of
// done or failed, unless the fetch was terminated first.
//
// The fetcher calls these on its own thread, where the owner's state must not be touched. An
// owner with an event loop posts each call to its own thread (a queued call), so it arrives
// after the current command; an owner without one (the command-line tool, tests) gives the
// fetcher a PageFetchReportQueue and takes the reports out on its own thread. Either relay may
// hand the reports on to the owner through this same interface, then on the owner's thread.
class PageFetchListener {
public:
    virtual ~PageFetchListener() = default;

    // bytesRead: what this read added to the page; 0 for the final empty read that marks the
    // end of the data.
    virtual void OnFetchProgress(size_t bytesRead) = 0;
    // The fetch ended normally; the page is complete (or cut at MaxSize).
    virtual void OnFetchDone() = 0;
    // The address could not be opened or the page could not be kept.
    virtual void OnFetchFailed() = 0;
};

}  // namespace kw
