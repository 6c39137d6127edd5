/*
 * Tests PageFetcher against a loopback HTTP server. Each fixture run makes a fetcher that reports
 * into a queue, sets its URL, size limit and buffer size, resumes it, waits for its thread and
 * drains the queue. The tests check how a page splits into Progress reports, which endings give
 * Done or a single Failed report, which redirects are followed, that Failed() is set by the time
 * the closing report is made, that a terminated fetch reports nothing, and the buffer size range.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/PageFetcher.h"
#include "catalogue/PageFetchReportQueue.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

using Kind = PageFetchReport::Kind;

InternetOptions QuickOptions() {
    InternetOptions options;
    options.ConnectTimeoutMs = 2000;
    // The 300 ms transfer timeout lets a fetch from the stalling server fail well inside the two
    // seconds each failing address is allowed.
    options.TransferTimeoutMs = 300;
    return options;
}

std::string Page(size_t size) {
    std::string page;
    for (size_t i = 0; page.size() < size; ++i) {
        page += "line " + std::to_string(i) + "\r\n";
    }
    page.resize(size);
    return page;
}

// One fetch against the loopback server, with every report it made.
class Fetch : public ::testing::Test {
protected:
    // Starts a fetch of url, waits for it to end and collects its reports.
    std::vector<PageFetchReport> Run(const std::string& url, int32_t maxSize = 0x7FFFFFFF,
                                     int32_t bufferSize = 0) {
        // Replacing the pointer destroys the previous run's fetcher, and the new one stays
        // readable through thread after Run returns.
        thread = std::make_unique<PageFetcher>(internet, queue);
        thread->Url = url;
        thread->MaxSize = maxSize;
        // 0 is outside the range that SetBufferSize accepts, so the fetcher keeps its default
        // buffer of 2048 bytes.
        thread->SetBufferSize(bufferSize);
        thread->Resume();
        thread->WaitFor();
        EXPECT_TRUE(thread->Finished());
        std::vector<PageFetchReport> reports;
        // Passing the present time makes WaitUntil return reports that are already queued, one at
        // a time, and the loop stops at the first empty result.
        while (const auto report = queue.WaitUntil(PageFetchReportQueue::Clock::now())) {
            reports.push_back(*report);
        }
        return reports;
    }

    test::LoopbackHttpServer server;
    InternetSession internet{QuickOptions()};
    PageFetchReportQueue queue;
    std::unique_ptr<PageFetcher> thread;
};

TEST_F(Fetch, WholePageArrivesInReadsOfAtMostTheBufferSize) {
    const std::string page = Page(9000);
    server.Serve("/big", {200, page});
    const std::vector<PageFetchReport> reports = Run(server.Url("/big"), 0x7FFFFFFF, 1000);
    EXPECT_EQ(thread->Received(), page);
    EXPECT_FALSE(thread->Failed());
    ASSERT_GE(reports.size(), 11u);  // at least 9 reads, the final empty read, done
    size_t total = 0;
    // Every report but the last two is a data read, and their sizes must add up to the whole page.
    for (size_t i = 0; i + 2 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].What, Kind::Progress);
        EXPECT_GT(reports[i].BytesRead, 0u);
        EXPECT_LE(reports[i].BytesRead, 1000u);
        total += reports[i].BytesRead;
    }
    EXPECT_EQ(total, 9000u);
    EXPECT_EQ(reports[reports.size() - 2].What, Kind::Progress);
    EXPECT_EQ(reports[reports.size() - 2].BytesRead, 0u);
    EXPECT_EQ(reports.back().What, Kind::Done);
}

TEST_F(Fetch, EmptyAnswerIsOneEmptyReadThenDone) {
    server.Serve("/empty", {200, ""});
    const std::vector<PageFetchReport> reports = Run(server.Url("/empty"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].What, Kind::Progress);
    EXPECT_EQ(reports[0].BytesRead, 0u);
    EXPECT_EQ(reports[1].What, Kind::Done);
    EXPECT_TRUE(thread->Received().empty());
    EXPECT_FALSE(thread->Failed());
}

TEST_F(Fetch, MaxSizeStopsAfterTheReadThatReachesIt) {
    const std::string page = Page(6000);
    server.Serve("/long", {200, page});
    const std::vector<PageFetchReport> reports = Run(server.Url("/long"), 1000);
    const std::string& received = thread->Received();
    EXPECT_GE(received.size(), 1000u);
    // The read that reaches the limit can bring up to one whole buffer more: 999 bytes plus a
    // 2048-byte read gives 3047, under 1000 + 2048.
    EXPECT_LT(received.size(), 1000u + PageFetcher::kDefaultBufferSize);
    EXPECT_EQ(received, page.substr(0, received.size()));
    // No final empty read: reading stopped on the size.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_GT(reports[reports.size() - 2].BytesRead, 0u);
    EXPECT_EQ(reports.back().What, Kind::Done);
}

TEST_F(Fetch, NotFoundPageIsDeliveredLikeAnyOther) {
    const std::vector<PageFetchReport> reports = Run(server.Url("/games/404"));
    EXPECT_NE(thread->Received().find("404 Not Found"), std::string::npos);
    EXPECT_EQ(thread->HttpStatus(), 404);
    EXPECT_EQ(reports.back().What, Kind::Done);
}

TEST_F(Fetch, RedirectsAreFollowedOnlyOnTheSameHost) {
    server.Serve("/moved", {302, "moved away", "/target"});
    server.Serve("/target", {200, "here"});
    // The Location here is a bare path, so it resolves to the same host and the outcome is the
    // target's page and status.
    EXPECT_EQ(Run(server.Url("/moved")).back().What, Kind::Done);
    EXPECT_EQ(thread->Received(), "here");
    EXPECT_EQ(thread->HttpStatus(), 200);

    // Another host (the same machine under another name) or another scheme: the redirect
    // answer is the outcome, without its page.
    test::LoopbackHttpServer elsewhere;
    elsewhere.Serve("/target", {200, "there"});
    const std::string otherHost = elsewhere.UrlAsLocalhost("/target");
    const test::TempDir dir;
    server.Serve("/to-host", {301, "moved away", otherHost});
    // The file under dir is never created; it only has to be a well-formed file URL, because the
    // redirect must not be followed.
    server.Serve("/to-file", {302, "moved away", "file://" + (dir / "secret").string()});
    for (const char* path : {"/to-host", "/to-file"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Run(server.Url(path)).back().What, Kind::Done);
        EXPECT_EQ(thread->Received(), "");
        EXPECT_EQ(thread->HttpStatus(), path == std::string("/to-host") ? 301 : 302);
    }
    // No request reaching the second server shows that the cross-host redirect was not followed at
    // all, not only that its body was dropped.
    EXPECT_TRUE(elsewhere.Requests().empty());

    // A page that redirects to itself never settles, and the fetch ends with one Failed report and
    // no Progress before it.
    server.Serve("/loop", {302, "", server.Url("/loop")});
    const std::vector<PageFetchReport> reports = Run(server.Url("/loop"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].What, Kind::Failed);
    EXPECT_TRUE(thread->Failed());
}

TEST_F(Fetch, AddressesThatCannotBeOpenedReportOnlyTheFailure) {
    server.Serve("/stall", {200, "", "", true});
    const test::TempDir dir;
    { std::ofstream(dir / "local.txt") << "local file"; }
    const std::string addresses[] = {
        test::LoopbackHttpServer::RefusedUrl("/games/1"),
        server.Url("/stall"),
        "file://" + (dir / "local.txt").string(),
        "ftp://127.0.0.1/x",
        "",
        "not an address",
    };
    for (const std::string& url : addresses) {
        SCOPED_TRACE(url);
        const auto start = std::chrono::steady_clock::now();
        const std::vector<PageFetchReport> reports = Run(url);
        // Two seconds is the connect timeout, so the stalled case must end on the shorter transfer
        // timeout.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].What, Kind::Failed);
        EXPECT_TRUE(thread->Failed());
        EXPECT_TRUE(thread->Received().empty());
    }
}

// Notes, on the fetch thread, each closing report with what Failed() says at that moment.
class OutcomeAtClose : public PageFetchListener {
public:
    // Keeps a reference to the fixture's pointer rather than to a fetcher, because the fetcher is
    // made only after this listener and is reached through that pointer.
    explicit OutcomeAtClose(const std::unique_ptr<PageFetcher>& fetcher) : fetcher_(fetcher) {}
    void OnFetchProgress(size_t) override {}
    void OnFetchDone() override { closing.emplace_back(Kind::Done, fetcher_->Failed()); }
    void OnFetchFailed() override { closing.emplace_back(Kind::Failed, fetcher_->Failed()); }

    std::vector<std::pair<Kind, bool>> closing;

private:
    const std::unique_ptr<PageFetcher>& fetcher_;
};

// The owner reads Failed() while handling the closing report, which may be before the thread ends.
TEST_F(Fetch, OutcomeIsKnownWhenTheClosingReportIsMade) {
    server.Serve("/page", {200, "page"});
    for (const std::string& url : {server.Url("/page"), std::string("not an address")}) {
        SCOPED_TRACE(url);
        // The listener must exist before the fetcher, because the fetcher is built with it as its
        // listener.
        OutcomeAtClose listener(thread);
        thread = std::make_unique<PageFetcher>(internet, listener);
        thread->Url = url;
        thread->Resume();
        thread->WaitFor();
        // Destroying the fetcher here, before listener goes out of scope, keeps the fetcher from
        // outliving the listener it reports to.
        thread.reset();
        ASSERT_EQ(listener.closing.size(), 1u);
        // Failed() must be true exactly when the closing report is Failed.
        EXPECT_EQ(listener.closing[0].second, listener.closing[0].first == Kind::Failed);
    }
}

TEST_F(Fetch, TerminatedFetchReportsNothingMore) {
    server.Serve("/stall", {200, "", "", true});
    thread = std::make_unique<PageFetcher>(internet, queue);
    thread->Url = server.Url("/stall");
    thread->Resume();
    // Waiting until the server has the request means the fetcher is inside its stalled read when
    // it is terminated.
    while (server.Requests().empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread->Terminate();
    thread->WaitFor();
    EXPECT_TRUE(thread->Finished());
    // An empty queue shows that termination produced neither Done nor Failed.
    EXPECT_FALSE(queue.WaitUntil(PageFetchReportQueue::Clock::now()).has_value());
}

TEST(PageFetcher, BufferSizeTakesOnlyValuesFrom512To102400) {
    const InternetSession internet;
    PageFetchReportQueue queue;
    PageFetcher thread(internet, queue);
    // 2048 is the default; 511 and 102401, one step outside each end, leave it as it was, while
    // 512 and 102400 are taken.
    EXPECT_EQ(thread.BufferSize(), 2048);
    thread.SetBufferSize(511);
    thread.SetBufferSize(102401);
    EXPECT_EQ(thread.BufferSize(), 2048);
    thread.SetBufferSize(512);
    EXPECT_EQ(thread.BufferSize(), 512);
    thread.SetBufferSize(102400);
    EXPECT_EQ(thread.BufferSize(), 102400);
}

}  // namespace
}  // namespace kw
