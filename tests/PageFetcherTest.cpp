#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/PageFetcher.h"
#include "catalogue/PostedMessageQueue.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

constexpr uint32_t kDone = 1;
constexpr uint32_t kProgress = 2;
constexpr uint32_t kError = 3;

InternetOptions QuickOptions() {
    InternetOptions options;
    options.ConnectTimeoutMs = 2000;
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

// One fetch against the loopback server, with every message it posted.
class Fetch : public ::testing::Test {
protected:
    // Starts a fetch of url, waits for it to end and collects its messages.
    std::vector<PostedMessage> Run(const std::string& url, int32_t maxSize = 0x7FFFFFFF,
                                   int32_t bufferSize = 0) {
        thread = std::make_unique<PageFetcher>(internet);
        thread->Url = url;
        thread->TargetWindow = queue.Poster();
        thread->MessageTag = 77;
        thread->DoneMessage = kDone;
        thread->ProgressMessage = kProgress;
        thread->ErrorMessage = kError;
        thread->MaxSize = maxSize;
        thread->SetBufferSize(bufferSize);
        thread->Resume();
        thread->WaitFor();
        EXPECT_TRUE(thread->Finished());
        std::vector<PostedMessage> messages;
        while (const auto message = queue.WaitUntil(PostedMessageQueue::Clock::now())) {
            EXPECT_EQ(message->WParam, 77);
            messages.push_back(*message);
        }
        return messages;
    }

    test::LoopbackHttpServer server;
    InternetSession internet{QuickOptions()};
    PostedMessageQueue queue;
    std::unique_ptr<PageFetcher> thread;
};

TEST_F(Fetch, WholePageArrivesInReadsOfAtMostTheBufferSize) {
    const std::string page = Page(9000);
    server.Serve("/big", {200, page});
    const std::vector<PostedMessage> messages = Run(server.Url("/big"), 0x7FFFFFFF, 1000);
    EXPECT_EQ(thread->Received(), page);
    EXPECT_FALSE(thread->Failed());
    ASSERT_GE(messages.size(), 11u);  // at least 9 reads, the final empty read, done
    int64_t total = 0;
    for (size_t i = 0; i + 2 < messages.size(); ++i) {
        EXPECT_EQ(messages[i].Message, kProgress);
        EXPECT_GT(messages[i].LParam, 0);
        EXPECT_LE(messages[i].LParam, 1000);
        total += messages[i].LParam;
    }
    EXPECT_EQ(total, 9000);
    EXPECT_EQ(messages[messages.size() - 2].Message, kProgress);
    EXPECT_EQ(messages[messages.size() - 2].LParam, 0);
    EXPECT_EQ(messages.back().Message, kDone);
}

TEST_F(Fetch, EmptyAnswerIsOneEmptyReadThenDone) {
    server.Serve("/empty", {200, ""});
    const std::vector<PostedMessage> messages = Run(server.Url("/empty"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Message, kProgress);
    EXPECT_EQ(messages[0].LParam, 0);
    EXPECT_EQ(messages[1].Message, kDone);
    EXPECT_TRUE(thread->Received().empty());
    EXPECT_FALSE(thread->Failed());
}

TEST_F(Fetch, MaxSizeStopsAfterTheReadThatReachesIt) {
    const std::string page = Page(6000);
    server.Serve("/long", {200, page});
    const std::vector<PostedMessage> messages = Run(server.Url("/long"), 1000);
    const std::string& received = thread->Received();
    EXPECT_GE(received.size(), 1000u);
    EXPECT_LT(received.size(), 1000u + PageFetcher::kDefaultBufferSize);
    EXPECT_EQ(received, page.substr(0, received.size()));
    // No final empty read: reading stopped on the size.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_GT(messages[messages.size() - 2].LParam, 0);
    EXPECT_EQ(messages.back().Message, kDone);
}

TEST_F(Fetch, NotFoundPageIsDeliveredLikeAnyOther) {
    const std::vector<PostedMessage> messages = Run(server.Url("/games/404"));
    EXPECT_NE(thread->Received().find("404 Not Found"), std::string::npos);
    EXPECT_EQ(messages.back().Message, kDone);
}

TEST_F(Fetch, RedirectsAreFollowedOnlyToWebAddresses) {
    server.Serve("/moved", {302, "", server.Url("/target")});
    server.Serve("/target", {200, "here"});
    EXPECT_EQ(Run(server.Url("/moved")).back().Message, kDone);
    EXPECT_EQ(thread->Received(), "here");

    const test::TempDir dir;
    server.Serve("/to-file", {302, "", "file://" + (dir / "secret").string()});
    server.Serve("/loop", {302, "", server.Url("/loop")});
    for (const char* path : {"/to-file", "/loop"}) {
        SCOPED_TRACE(path);
        const std::vector<PostedMessage> messages = Run(server.Url(path));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Message, kError);
        EXPECT_TRUE(thread->Failed());
    }
}

TEST_F(Fetch, AddressesThatCannotBeOpenedPostOnlyTheError) {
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
        const std::vector<PostedMessage> messages = Run(url);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Message, kError);
        EXPECT_TRUE(thread->Failed());
        EXPECT_TRUE(thread->Received().empty());
    }
}

// The owner reads Failed() while handling the closing message, which may be before the thread ends.
TEST_F(Fetch, OutcomeIsKnownWhenTheClosingMessageIsPosted) {
    server.Serve("/page", {200, "page"});
    for (const std::string& url : {server.Url("/page"), std::string("not an address")}) {
        SCOPED_TRACE(url);
        std::vector<std::pair<uint32_t, bool>> closing;
        thread = std::make_unique<PageFetcher>(internet);
        thread->Url = url;
        thread->DoneMessage = kDone;
        thread->ErrorMessage = kError;
        thread->TargetWindow = [&](uint32_t message, int32_t, int64_t) {
            if (message != kProgress) {
                closing.emplace_back(message, thread->Failed());
            }
        };
        thread->Resume();
        thread->WaitFor();
        ASSERT_EQ(closing.size(), 1u);
        EXPECT_EQ(closing[0].second, closing[0].first == kError);
    }
}

TEST_F(Fetch, TerminatedFetchPostsNothingMore) {
    server.Serve("/stall", {200, "", "", true});
    thread = std::make_unique<PageFetcher>(internet);
    thread->Url = server.Url("/stall");
    thread->TargetWindow = queue.Poster();
    thread->DoneMessage = kDone;
    thread->ErrorMessage = kError;
    thread->Resume();
    while (server.Requests().empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread->Terminate();
    thread->WaitFor();
    EXPECT_TRUE(thread->Finished());
    EXPECT_FALSE(queue.WaitUntil(PostedMessageQueue::Clock::now()).has_value());
}

TEST(PageFetcher, BufferSizeTakesOnlyValuesFrom512To102400) {
    const InternetSession internet;
    PageFetcher thread(internet);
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
