#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CatalogueSite.h"
#include "catalogue/InternetSession.h"
#include "catalogue/PageFetcher.h"
#include "catalogue/PageFetchListener.h"

namespace kw {

struct IdSearchOptions {
    // A page address is this base followed directly by the ID in decimal.
    std::string BaseUrl = kDefaultCatalogueBaseUrl;
    // Pause between the arrival of a page and the request of the next one.
    int IntervalMs = 1000;
    // The search ends after 5 x MissFactor pages in a row without a game, once the candidate
    // IDs are used up.
    int MissFactor = 1;
    InternetOptions Internet;

    // The window's choice: Ctrl held at the start fetches every 200 ms, Shift searches 100
    // times as long.
    static IdSearchOptions ForKeys(std::string baseUrl, bool ctrl, bool shift);
};

// The ID search without its window: fetches the game pages one at a time and collects a
// catalogue line (ID=title, Windows-1251) for every page that names a game; any answer but
// status 200 is a miss, however it is titled. The window (or a loop without one) drives it:
// Show() once, TimerTick() when the timer fires, the fetch reports as they come back from the
// relay, Stop()/Close()/Escape() for the buttons and Esc; after each call it shows the state
// below. All calls come from one thread, the owner's.
class IdSearch : public PageFetchListener {
public:
    // relay receives the reports of the search's fetches on the fetch thread and hands them
    // back to this search on the owner's thread (see PageFetchListener); it must outlive the
    // search. Throws kw::Error for an interval below 0 or a miss factor below 1.
    IdSearch(IdSearchOptions options, PageFetchListener& relay);
    ~IdSearch() override;
    IdSearch(const IdSearch&) = delete;
    IdSearch& operator=(const IdSearch&) = delete;

    // IDs to try first, in order; set before Show().
    std::vector<int32_t> Candidates;

    void Show();
    void TimerTick();
    // The relayed fetch reports, on the owner's thread. A report that was on its way when
    // Stop ran finds no fetch and is ignored.
    void OnFetchProgress(size_t bytesRead) override;
    void OnFetchDone() override;
    void OnFetchFailed() override;
    void Stop();
    void Close();
    void Escape();

    // What the window shows.
    bool TimerOn() const { return timerOn_; }
    // Grows every time the timer is switched on: the window (re)starts its timer then.
    uint64_t TimerStarts() const { return timerStarts_; }
    int TimerInterval() const { return options_.IntervalMs; }
    const std::string& Caption() const { return caption_; }  // UTF-8
    const std::string& Label() const { return label_; }      // UTF-8
    bool StopEnabled() const { return stopEnabled_; }
    bool CloseEnabled() const { return closeEnabled_; }
    bool Closed() const { return closed_; }

    // The search's own state.
    enum { kStatusNormal = 0, kStatusNoConnection = 1, kStatusNotWebAddress = 2 };
    int Status() const { return status_; }
    int32_t CurrentId() const { return currentId_; }
    int Misses() const { return misses_; }
    bool Exhausted() const { return exhausted_; }
    bool Fetching() const { return fetcher_ != nullptr; }
    // The lines to merge: those found, in the order found, less those dropped.
    const std::vector<std::string>& Found() const { return found_; }
    // Every page that named a game, dropped lines included.
    int FoundCount() const { return foundCount_; }
    // The search ends after this many misses in a row, once the candidates are used up.
    int MissLimit() const { return kMissesPerFactor * options_.MissFactor; }
    // "Проверка ID 105 · найдено: 2 · промахов подряд: 3 из 5" while the search runs, without
    // the ID once it has stopped (UTF-8).
    std::string ProgressText() const;
    std::string PageAddress(int32_t id) const;

    // The user does not want these lines of Found merged (indices into Found; those out of
    // range are ignored). The search goes on as before.
    void DropFound(std::vector<size_t> indices);

private:
    static constexpr int kMissesPerFactor = 5;

    bool CandidatesLeft() const;
    void AdvanceId();
    void StartTimer();
    void FreeFetcher();
    std::string StatusText() const;

    IdSearchOptions options_;
    PageFetchListener& relay_;
    std::unique_ptr<InternetSession> internet_;
    std::unique_ptr<PageFetcher> fetcher_;
    int64_t nextCandidate_ = -1;
    int32_t currentId_ = -1;
    int misses_ = 0;
    bool exhausted_ = false;
    int status_ = kStatusNormal;
    std::string dots_;
    std::vector<std::string> found_;
    int foundCount_ = 0;
    bool timerOn_ = false;
    uint64_t timerStarts_ = 0;
    std::string caption_ = "Поиск ID";
    std::string label_;
    bool stopEnabled_ = true;
    bool closeEnabled_ = false;
    bool closed_ = false;
};

}  // namespace kw
