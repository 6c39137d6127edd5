/*
 * Steps the ID search one call at a time. Show picks the first ID and opens an InternetSession.
 * Each TimerTick starts one PageFetcher for the head of the current ID's page. OnFetchDone then
 * records a catalogue line or a miss, moves to the next ID, and either rearms the timer or stops.
 * IDs come from Candidates first, then count up from the last one tried.
 */
#include "catalogue/IdSearch.h"

#include <algorithm>
#include <limits>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "catalogue/GamePageTitle.h"

namespace kw {
namespace {

// Only the head of a page is looked at: the title is near its top.
constexpr int32_t kPageHeadBytes = 1000;

}  // namespace

IdSearchOptions IdSearchOptions::ForKeys(std::string baseUrl, bool ctrl, bool shift) {
    IdSearchOptions options;
    options.BaseUrl = std::move(baseUrl);
    options.IntervalMs = ctrl ? 200 : 1000;
    options.MissFactor = shift ? 100 : 1;
    return options;
}

IdSearch::IdSearch(IdSearchOptions options, PageFetchListener& relay)
    : options_(std::move(options)), relay_(relay) {
    if (options_.IntervalMs < 0 || options_.MissFactor < 1) {
        throw Error("Неверные параметры поиска ID");
    }
}

IdSearch::~IdSearch() {
    FreeFetcher();
}

std::string IdSearch::PageAddress(int32_t id) const {
    return options_.BaseUrl + std::to_string(id);
}

bool IdSearch::CandidatesLeft() const {
    // nextCandidate_ stays -1 until Show, so no candidate counts as left before the search starts.
    return nextCandidate_ >= 0 && nextCandidate_ < static_cast<int64_t>(Candidates.size());
}

void IdSearch::AdvanceId() {
    // IDs below 1 are skipped.
    do {
        const bool left = CandidatesLeft();
        // With Candidates 4, 7, 8, 10, the IDs tried are 4, 7, 8, 10, 11, 12 and so on; with none,
        // currentId_ goes from -1 through 0 to 1. Counting up stops at the miss limit or at the
        // largest int32_t.
        if (!left &&
            (misses_ >= MissLimit() || currentId_ == std::numeric_limits<int32_t>::max())) {
            exhausted_ = true;
        } else if (!left) {
            ++currentId_;
        } else {
            currentId_ = Candidates[nextCandidate_++];
        }
    } while (!exhausted_ && currentId_ <= 0);
}

void IdSearch::StartTimer() {
    timerOn_ = true;
    ++timerStarts_;
}

void IdSearch::Show() {
    misses_ = 0;
    nextCandidate_ = 0;
    AdvanceId();
    bool otherScheme = false;
    try {
        // The base address is built with ID 1 only to learn its scheme; a session is opened only
        // for web addresses.
        if (IsWebAddress(PageAddress(1))) {
            internet_ = std::make_unique<InternetSession>(options_.Internet);
        }
        otherScheme = HasOtherScheme(PageAddress(1));
    } catch (const Error&) {
        internet_.reset();  // no libcurl, or it would not start
    }
    if (internet_) {
        StartTimer();
        label_ = "...";
    } else {
        status_ = otherScheme ? kStatusNotWebAddress : kStatusNoConnection;
        Stop();
    }
}

void IdSearch::TimerTick() {
    // A tick while a fetch runs or after the timer was switched off starts nothing; clearing
    // timerOn_ allows one fetch per timer start.
    if (!timerOn_ || fetcher_) {
        return;
    }
    timerOn_ = false;
    // The dots cycle through ".", "..", "..." and back to none.
    dots_ = dots_.size() == 3 ? "" : dots_ + ".";
    caption_ = "Поиск ID " + dots_;
    fetcher_ = std::make_unique<PageFetcher>(*internet_, relay_);
    fetcher_->Url = PageAddress(currentId_);
    fetcher_->MaxSize = kPageHeadBytes;
    fetcher_->Resume();
}

void IdSearch::OnFetchProgress(size_t /*bytesRead*/) {
    // Only the whole head of a page tells whether it names a game.
}

void IdSearch::OnFetchDone() {
    if (!fetcher_) {
        return;
    }
    fetcher_->WaitFor();
    // Only a page that is there names a game: an error page or a redirect that was not
    // followed is a miss, whatever its title says.
    constexpr long kHttpOk = 200;
    const std::optional<std::string> title =
        fetcher_->HttpStatus() == kHttpOk ? ExtractGameTitle(fetcher_->Received()) : std::nullopt;
    // Released before StartTimer, because TimerTick starts nothing while a fetcher exists.
    fetcher_.reset();
    if (title) {
        found_.push_back(std::to_string(currentId_) + "=" + *title);
        // foundCount_ is kept apart from found_ because DropFound shrinks found_.
        ++foundCount_;
        label_ = cp1251::ToUtf8(found_.back());
        misses_ = 0;
    } else if (!CandidatesLeft()) {
        ++misses_;
    }
    AdvanceId();
    if (exhausted_) {
        Stop();
    } else {
        StartTimer();
    }
}

void IdSearch::OnFetchFailed() {
    if (!fetcher_) {
        return;
    }
    // Any failed fetch ends the whole search as a lost connection.
    status_ = kStatusNoConnection;
    Stop();
}

void IdSearch::FreeFetcher() {
    if (fetcher_) {
        // The fetch is told to end and waited for before the object is destroyed.
        fetcher_->Terminate();
        fetcher_->WaitFor();
        fetcher_.reset();
    }
}

void IdSearch::Stop() {
    // stopEnabled_ makes Stop run once; later calls change nothing.
    if (!stopEnabled_) {
        return;
    }
    timerOn_ = false;
    FreeFetcher();
    stopEnabled_ = false;
    closeEnabled_ = true;
    label_ = StatusText();
}

std::string IdSearch::StatusText() const {
    switch (status_) {
        case kStatusNormal:
            return "Найдено новых игр: " + std::to_string(foundCount_);
        case kStatusNotWebAddress:
            return "Адрес сайта не подходит: разрешены только адреса http и https";
        default:
            return "Невозможно установить соединение";
    }
}

std::string IdSearch::ProgressText() const {
    const std::string counts = std::to_string(foundCount_) +
                               " · промахов подряд: " + std::to_string(misses_) + " из " +
                               std::to_string(MissLimit());
    if (stopEnabled_ && currentId_ > 0) {
        return "Проверка ID " + std::to_string(currentId_) + " · найдено: " + counts;
    }
    return "Найдено: " + counts;
}

void IdSearch::DropFound(std::vector<size_t> indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // From the back, so that the indices still to come keep their lines.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        if (*it < found_.size()) {
            found_.erase(found_.begin() + static_cast<std::ptrdiff_t>(*it));
        }
    }
}

void IdSearch::Close() {
    if (closeEnabled_) {
        closed_ = true;
    }
}

void IdSearch::Escape() {
    if (stopEnabled_) {
        Stop();
    } else if (closeEnabled_) {
        Close();
    }
}

}  // namespace kw
