/*
 * Registers the catalogue subcommand with lookup, filter and search, and all three write into one
 * shared CatalogueOptions. Each run loads the catalogue file synchronously through GameCatalogue
 * and converts its Windows-1251 text to UTF-8 for the terminal. search wires an IdSearch to a
 * PageFetchReportQueue and drives it with RunIdSearch, while signal handlers turn Ctrl+C, SIGTERM
 * and SIGHUP into a request to stop. Through the change callback it prints progress and saves
 * finds periodically, then saves the rest and prints the found lines.
 */
#include "cli/CatalogueCommand.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "catalogue/FoundGamesSaver.h"
#include "catalogue/GameCatalogue.h"
#include "catalogue/IdSearch.h"
#include "catalogue/IdSearchRunner.h"

namespace kw::cli {
namespace {

struct CatalogueOptions {
    std::string file;
    std::string id;
    bool wrap = false;
    std::string filter;
    std::string url;
    int intervalMs = 1000;
    int missFactor = 1;
    // Taken from the saver, so the default of the flag matches FoundGamesSaver::kDefaultInterval.
    int saveIntervalMs = static_cast<int>(FoundGamesSaver::kDefaultInterval.count());
};

// Set by Ctrl+C, SIGTERM or SIGHUP during a search, which then stops as its Stop button does and
// keeps what it found; a signal handler can only leave a flag.
volatile std::sig_atomic_t interruptRequested = 0;

// Turns the signals that end a program politely into a request to stop, for its lifetime.
class StopOnSignals {
public:
    StopOnSignals() {
        // Cleared so that a request left over from an earlier search does not stop this one at
        // once.
        interruptRequested = 0;
        struct sigaction action {};
        // A lambda without captures converts to the plain function pointer that sa_handler needs.
        action.sa_handler = [](int) { interruptRequested = 1; };
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], &action, &previous_[i]);
        }
    }
    ~StopOnSignals() {
        for (size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        }
    }
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    // Each entry holds its signal's former handler, which the destructor puts back in kSignals
    // order.
    std::array<struct sigaction, 3> previous_{};
};

void LoadCatalogue(GameCatalogue& catalogue, const std::string& file, bool mustExist) {
    const std::filesystem::path path = file;
    std::error_code ec;
    // An error from exists (ec set) counts as not found when the file must exist.
    if (mustExist && !std::filesystem::exists(path, ec)) {
        throw Error("Файл списка игр \"" + file + "\" не найден");
    }
    catalogue.SetListFileName(path);
    // StartLoad followed by WaitForLoad makes the load synchronous; a failure shows only through
    // LoadError, which is turned into an exception.
    catalogue.StartLoad();
    catalogue.WaitForLoad();
    if (!catalogue.LoadError().empty()) {
        throw Error(catalogue.LoadError());
    }
}

// CR LF of a wrapped hint becomes the terminal's line end.
std::string HintForTerminal(const std::string& hint) {
    std::string out;
    for (size_t i = 0; i < hint.size(); ++i) {
        // Only a CR directly followed by LF is dropped, and a lone CR is kept: "ab" CR LF "cd"
        // becomes "ab" LF "cd" LF.
        if (hint[i] == '\r' && i + 1 < hint.size() && hint[i + 1] == '\n') {
            continue;
        }
        out += hint[i];
    }
    if (out.empty() || out.back() != '\n') {
        out += '\n';
    }
    // Conversion comes last, so the CR and LF scan runs on the single-byte text.
    return cp1251::ToUtf8(out);
}

void RunLookup(const CatalogueOptions& o) {
    GameCatalogue catalogue;
    LoadCatalogue(catalogue, o.file, true);
    std::fputs(HintForTerminal(catalogue.GameNameById(o.id, !o.wrap)).c_str(), stdout);
}

void RunFilter(const CatalogueOptions& o) {
    GameCatalogue catalogue;
    LoadCatalogue(catalogue, o.file, true);
    std::string filter;
    try {
        // The catalogue's text is Windows-1251, so the UTF-8 filter is converted first; a
        // conversion failure is rethrown with a prefix naming the filter text.
        filter = cp1251::FromUtf8(o.filter);
    } catch (const Error& e) {
        throw Error(std::string("Текст фильтра: ") + e.what());
    }
    const FilterResult result = catalogue.ApplyFilter(filter);
    std::printf("%s\n", result.Caption().c_str());
    for (const int row : result.Rows) {
        std::printf("%s\n", cp1251::ToUtf8(catalogue.RowText(row)).c_str());
    }
}

// Progress on standard error: each page as it is requested, each game found, and the result.
class SearchProgress {
public:
    void operator()(const IdSearch& search) {
        // A page is printed once, when its ID first differs from the last one printed; the
        // starting value of -1 makes the first fetch print.
        if (search.Fetching() && search.CurrentId() != lastFetched_) {
            lastFetched_ = search.CurrentId();
            std::fprintf(stderr, "%s %d\n", search.Caption().c_str(), lastFetched_);
        }
        // Only the newest line is printed each time the count changes.
        if (search.Found().size() != reported_) {
            reported_ = search.Found().size();
            std::fprintf(stderr, "  %s\n", cp1251::ToUtf8(search.Found().back()).c_str());
        }
        // finished_ keeps the final label to a single print.
        if (!search.StopEnabled() && !finished_) {
            finished_ = true;
            std::fprintf(stderr, "%s\n", search.Label().c_str());
        }
    }

private:
    int32_t lastFetched_ = -1;
    size_t reported_ = 0;
    bool finished_ = false;
};

// A save that fails while the search goes on is only a warning: the next one, or the last,
// tries again.
void SaveAsItGoes(FoundGamesSaver& saver, const IdSearch& search) {
    try {
        saver.SaveIfDue(search.Found());
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
}

void RunSearch(const CatalogueOptions& o) {
    GameCatalogue catalogue;
    // A file that does not exist yet is an empty catalogue; it is created when games are found.
    LoadCatalogue(catalogue, o.file, false);

    IdSearchOptions options;
    options.BaseUrl = o.url;
    options.IntervalMs = o.intervalMs;
    options.MissFactor = o.missFactor;
    PageFetchReportQueue queue;
    // The queue is both the search's relay and RunIdSearch's source, so fetch reports reach the
    // search only on this thread.
    IdSearch search(options, queue);
    search.Candidates = catalogue.CandidateIds();

    FoundGamesSaver saver(o.file, std::chrono::milliseconds(o.saveIntervalMs));
    {
        // Held until the finds are in the file: a signal then only repeats the request to stop.
        const StopOnSignals stopSignals;
        SearchProgress progress;
        // Stop is polled through the signal flag; each change prints progress first and then tries
        // a save.
        RunIdSearch(
            search, queue, [] { return interruptRequested != 0; },
            [&](const IdSearch& s) {
                progress(s);
                SaveAsItGoes(saver, s);
            });
        saver.SaveRest(search.Found());
    }
    for (const std::string& line : search.Found()) {
        std::printf("%s\n", cp1251::ToUtf8(line).c_str());
    }
    // Flushed before a possible throw, so the found lines are written out before the error reaches
    // the caller.
    std::fflush(stdout);
    // Any status other than normal is an error, even though the finds were already saved and
    // printed above.
    if (search.Status() != IdSearch::kStatusNormal) {
        throw Error(search.Label());
    }
}

void AddLookup(CLI::App& parent, const std::shared_ptr<CatalogueOptions>& o) {
    CLI::App* cmd = parent.add_subcommand(
        "lookup", "Print the card hint text of a game ID (title and two spaces, or wrapped lines)");
    cmd->add_option("FILE", o->file, "Catalogue file (ID.txt, Windows-1251)")->required();
    cmd->add_option("ID", o->id, "Game ID")->required();
    cmd->add_flag("--wrap", o->wrap, "Wrap a long title at 48 characters instead of shortening");
    cmd->callback([o] { RunLookup(*o); });
}

void AddFilter(CLI::App& parent, const std::shared_ptr<CatalogueOptions>& o) {
    CLI::App* cmd = parent.add_subcommand(
        "filter", "Print the caption and the rows the games list shows for a filter text");
    cmd->add_option("FILE", o->file, "Catalogue file (ID.txt, Windows-1251)")->required();
    cmd->add_option("TEXT", o->filter, "Filter text; empty or \"=\" shows every line")->required();
    cmd->callback([o] { RunFilter(*o); });
}

void AddSearch(CLI::App& parent, const std::shared_ptr<CatalogueOptions>& o) {
    CLI::App* cmd = parent.add_subcommand(
        "search",
        "Search the catalogue site for new game IDs and merge what is found into FILE "
        "(progress on standard error, found lines on standard output; Ctrl+C, SIGTERM and "
        "SIGHUP stop and keep what was found)");
    cmd->add_option("FILE", o->file, "Catalogue file; created when it does not exist")->required();
    cmd->add_option("--url", o->url,
                    "Game-page base address (http or https); the ID is appended to it")
        ->required();
    cmd->add_option("--interval-ms", o->intervalMs,
                    "Pause between a page's arrival and the next request (default 1000)")
        ->check(CLI::Range(0, 60000));
    cmd->add_option("--miss-factor", o->missFactor,
                    "Stop after 5 x N pages in a row without a game (default 1)")
        ->check(CLI::Range(1, 1000));
    cmd->add_option("--save-interval-ms", o->saveIntervalMs,
                    "Save the games found so far into FILE at least this often (default 10000)")
        ->check(CLI::Range(0, 3600000));
    cmd->callback([o] { RunSearch(*o); });
}

}  // namespace

void RegisterCatalogueCommand(CLI::App& app) {
    // One options object serves all three subcommands; require_subcommand(1) means exactly one of
    // them runs per invocation.
    auto options = std::make_shared<CatalogueOptions>();
    CLI::App* cmd = app.add_subcommand("catalogue", "Work with a game catalogue file (ID.txt)");
    cmd->require_subcommand(1);
    AddLookup(*cmd, options);
    AddFilter(*cmd, options);
    AddSearch(*cmd, options);
}

}  // namespace kw::cli
