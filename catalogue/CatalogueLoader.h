#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace kw {

// What a catalogue load produced. Loaded is false when there was no file to load or it could
// not be read (Error then says why); the lists are empty then.
struct CatalogueLoadResult {
    bool Loaded = false;
    std::string Error;
    std::vector<std::string> Lines;
    std::vector<std::string> UpperLines;
    std::vector<int32_t> Ids;
};

// Reads, sorts and indexes a catalogue file on a thread of its own, into lists that nobody
// else touches until Done() is true; the owner polls Done() and then takes the result over.
class CatalogueLoader {
public:
    // Created suspended: nothing happens before Start().
    explicit CatalogueLoader(std::filesystem::path fileName);
    ~CatalogueLoader();
    CatalogueLoader(const CatalogueLoader&) = delete;
    CatalogueLoader& operator=(const CatalogueLoader&) = delete;

    void Start();
    // True once the work is over, whatever its outcome.
    bool Done() const { return done_.load(std::memory_order_acquire); }
    // The lines read from the file so far, for a window to show while it waits.
    size_t LinesRead() const { return linesRead_.load(std::memory_order_relaxed); }
    // Waits for the thread to end.
    void WaitFor();
    // The result, moved out; only after the thread has ended (WaitFor).
    CatalogueLoadResult TakeResult();

private:
    void Execute();

    std::filesystem::path fileName_;
    CatalogueLoadResult result_;
    std::atomic<bool> done_{false};
    std::atomic<size_t> linesRead_{0};
    std::thread thread_;
};

}  // namespace kw
