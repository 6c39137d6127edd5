/*
 * Fills a gallery's free places from a folder's pictures. The folder's files are split into
 * picture files and skipped ones. PicturesInOrder makes card pictures on up to two worker threads,
 * and the calling thread takes them in file order, reporting progress, until it has as many cards
 * as there were free places. Only then are the free places read again and the cards placed, so a
 * cancel or exception during reading leaves the gallery untouched. The FillSummary texts list what
 * was added, skipped or unreadable.
 */
#include "fill/GalleryFill.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "base/Error.h"
#include "base/TaskControl.h"
#include "codecs/PictureFile.h"
#include "editing/AutoFrame.h"
#include "fill/FolderPictures.h"
#include "gallery/GalleryPlace.h"

namespace kw {
namespace {

// Two pictures at a time keep both cores busy and bound the memory a folder of large photos
// takes.
constexpr int kMaxWorkers = 2;

// One file's card picture, or why there is none.
struct Outcome {
    std::optional<Bitmap24> Picture;
    std::string Error;
};

// A picture read at exactly the card size is kept as it is. Any other is framed by FindAutoFrame
// and cropped and resized on a single thread. Read errors propagate to MakeOutcome.
Bitmap24 CardPicture(const std::filesystem::path& file, ResizeMethod method) {
    Bitmap24 picture = ReadPictureFile(file);
    if (picture.Width() == GalleryPlace::kPictureWidth &&
        picture.Height() == GalleryPlace::kPictureHeight) {
        return picture;
    }
    const AutoFrame frame = FindAutoFrame(picture);
    // The fill already keeps the cores busy with one picture on each.
    TaskControl oneThread;
    oneThread.Threads = 1;
    return AutoFramedCrop(picture, frame, method, &oneThread);
}

// Turns any std::exception into reason text, so one bad file becomes an Unreadable entry instead
// of stopping the fill. An allocation failure gets its own fixed message.
Outcome MakeOutcome(const std::filesystem::path& file, ResizeMethod method) {
    Outcome outcome;
    try {
        outcome.Picture = CardPicture(file, method);
    } catch (const std::bad_alloc&) {
        outcome.Error = "не хватает памяти";
    } catch (const std::exception& e) {
        outcome.Error = e.what();
    }
    return outcome;
}

// Makes the card pictures of the files on a few threads and hands them out in the files'
// order. Stops, at the latest, when it is destroyed.
class PicturesInOrder {
public:
    // results_ has one slot per file, and only the worker that claimed an index ever writes that
    // slot.
    PicturesInOrder(const std::vector<std::filesystem::path>& files, ResizeMethod method,
                    int workers)
        : files_(files), method_(method), results_(files.size()) {
        for (int i = 0; i < workers; ++i) {
            workers_.emplace_back([this] { Work(); });
        }
    }
    // Members are destroyed in reverse order, so the jthreads in workers_ join first. Each worker
    // finishes its current file, sees stop_ and leaves before the mutex and results go.
    ~PicturesInOrder() { stop_ = true; }
    PicturesInOrder(const PicturesInOrder&) = delete;
    PicturesInOrder& operator=(const PicturesInOrder&) = delete;

    // Blocks until the outcome for index is stored. index must be below files.size(), and every
    // index below it must have been taken in order. Moving it out and resetting the slot releases
    // the picture's memory at once.
    Outcome Take(size_t index) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return results_[index].has_value(); });
        Outcome outcome = std::move(*results_[index]);
        results_[index].reset();
        return outcome;
    }

private:
    void Work() {
        // The atomic next_++ hands each index to exactly one worker, in increasing order. This is
        // why the index the caller waits on is always claimed before any later one. stop_ is
        // checked only after an index is claimed.
        for (size_t index = next_++; index < files_.size() && !stop_; index = next_++) {
            Outcome outcome = MakeOutcome(files_[index], method_);
            {
                const std::lock_guard lock(mutex_);
                results_[index] = std::move(outcome);
            }
            // Waiters in Take each wait for one particular index, so every store must wake all of
            // them.
            ready_.notify_all();
        }
    }

    // This is a reference, so the caller's vector must outlive the object; in FillGallery,
    // `pictures` does.
    const std::vector<std::filesystem::path>& files_;
    const ResizeMethod method_;
    std::vector<std::optional<Outcome>> results_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::jthread> workers_;  // last, so that they stop before the rest goes
};

// The free places in the order the fill takes them: from `from` on, then from the first.
std::vector<int> FreePlacesFrom(const Gallery& gallery, int from) {
    std::vector<int> places;
    from = std::clamp(from, 0, Gallery::kPlaces);
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        const int place = (from + i) % Gallery::kPlaces;
        if (!gallery.Place(place).Used()) {
            places.push_back(place);
        }
    }
    return places;
}

std::string NameOf(const std::filesystem::path& file) {
    return file.filename().string();
}

// The percentage is done * 100 / total; 3 of 8 gives 37. The max with 1 keeps an empty folder from
// dividing by zero. A false return from OnProgress throws Cancelled.
void Report(const TaskControl* control, size_t done, size_t total) {
    if (control != nullptr && control->OnProgress &&
        !control->OnProgress(static_cast<int>(done * 100 / std::max<size_t>(total, 1)))) {
        throw Cancelled();
    }
}

struct NewCard {
    std::string FileName;
    Bitmap24 Picture;
    std::string GameName;
};

}  // namespace

FillSummary FillGallery(Gallery& gallery, const std::filesystem::path& folder,
                        const FillOptions& options, const TaskControl* control) {
    FillSummary summary;
    std::vector<std::filesystem::path> pictures;
    for (const auto& file : FolderFiles(folder)) {
        if (HasPictureExtension(file)) {
            pictures.push_back(file);
        } else {
            summary.Skipped.push_back({NameOf(file), "не рисунок"});
        }
    }
    // This count is made before the pictures exist. It only limits how many are made; the places
    // themselves are chosen later.
    const size_t room = FreePlacesFrom(gallery, options.From).size();
    std::vector<NewCard> cards;
    size_t index = 0;
    {
        // When there is no room, no worker thread is started at all, and the loop below does not
        // run.
        const int workers = std::min(kMaxWorkers, ThreadCount(control));
        PicturesInOrder made(pictures, options.Method, room == 0 ? 0 : workers);
        // Unreadable files do not use up room. The loop ends once room cards are made or the files
        // run out.
        for (; index < pictures.size() && cards.size() < room; ++index) {
            Report(control, index, pictures.size());
            // A Cancelled thrown by Report leaves this scope, so `made` stops its workers before
            // the exception goes further.
            Outcome outcome = made.Take(index);
            if (!outcome.Picture) {
                summary.Unreadable.push_back({NameOf(pictures[index]), outcome.Error});
                continue;
            }
            std::string name = options.NamesFromFiles ? GameNameFromFile(pictures[index]) : "";
            cards.push_back(
                {NameOf(pictures[index]), std::move(*outcome.Picture), std::move(name)});
        }
        // This reaches 100 only when every picture file was taken.
        Report(control, index, pictures.size());
    }
    // Places are taken only now, so that whatever filled the gallery while the pictures were
    // made keeps its places.
    std::vector<int> free = FreePlacesFrom(gallery, options.From);
    for (size_t i = 0; i < cards.size(); ++i) {
        if (i >= free.size()) {
            summary.Skipped.push_back({cards[i].FileName, "нет места"});
            continue;
        }
        GalleryPlace& place = gallery.Place(free[i]);
        place.Place(std::move(cards[i].Picture));
        place.Data().SetGameName(cards[i].GameName);
        summary.Cards.push_back({cards[i].FileName, free[i]});
    }
    // Files the loop never reached, because the room ran out, are skipped as having no place.
    for (; index < pictures.size(); ++index) {
        summary.Skipped.push_back({NameOf(pictures[index]), "нет места"});
    }
    return summary;
}

std::string FillSummaryCounts(const FillSummary& summary) {
    return "Добавлено: " + std::to_string(summary.Cards.size()) +
           "\nПропущено: " + std::to_string(summary.Skipped.size()) +
           "\nНе прочитано: " + std::to_string(summary.Unreadable.size());
}

// Each section after the first is set off by a blank line. Sections with no files are left out, so
// an empty summary gives empty text.
std::string FillSummaryFiles(const FillSummary& summary) {
    std::string text;
    const auto title = [&text](const char* words) {
        text += (text.empty() ? "" : "\n\n") + std::string(words);
    };
    if (!summary.Cards.empty()) {
        title("Добавлены:");
        for (const auto& card : summary.Cards) {
            text += "\n" + card.Name + " → #" + PlaceNumber(card.Place);
        }
    }
    const auto list = [&](const char* words, const std::vector<FillSummary::Left>& files) {
        if (!files.empty()) {
            title(words);
            for (const auto& file : files) {
                text += "\n" + file.Name + ": " + file.Reason;
            }
        }
    };
    list("Пропущены:", summary.Skipped);
    list("Не прочитаны:", summary.Unreadable);
    return text;
}

// The blank line is added only when there are file lines to follow.
std::string FillSummaryText(const FillSummary& summary) {
    const std::string files = FillSummaryFiles(summary);
    return FillSummaryCounts(summary) + (files.empty() ? "" : "\n\n" + files);
}

}  // namespace kw
