#include "catalogue/PageFetcher.h"

#include <algorithm>
#include <memory>

#include "catalogue/CurlLibrary.h"

namespace kw {
namespace {

constexpr int32_t kMinBufferSize = 512;
constexpr int32_t kMaxBufferSize = 102400;

struct EasyDeleter {
    void operator()(CURL* easy) const { Curl().EasyCleanup(easy); }
};

}  // namespace

PageFetcher::PageFetcher(const InternetSession& internet, PageFetchListener& listener)
    : internet_(internet), listener_(listener) {}

PageFetcher::~PageFetcher() {
    Terminate();
    WaitFor();
}

void PageFetcher::SetBufferSize(int32_t n) {
    if (n >= kMinBufferSize && n <= kMaxBufferSize) {
        bufferSize_ = n;
    }
}

void PageFetcher::Resume() {
    if (!thread_.joinable() && !Finished()) {
        thread_ = std::thread([this] { Execute(); });
    }
}

void PageFetcher::WaitFor() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PageFetcher::ReportProgress(size_t bytesRead) {
    if (!Terminated()) {
        listener_.OnFetchProgress(bytesRead);
    }
}

void PageFetcher::ReportOutcome(bool normal) {
    if (Terminated()) {
        return;
    }
    if (normal) {
        listener_.OnFetchDone();
    } else {
        listener_.OnFetchFailed();
    }
}

void PageFetcher::Execute() {
    bool normal = false;
    try {
        normal = Fetch();
    } catch (...) {
        normal = false;
    }
    // Set before the closing report: the owner may read it as soon as the report arrives.
    failed_ = !normal;
    try {
        ReportOutcome(normal);
    } catch (...) {
        // The listener failed; nothing can be reported and nothing may leave the thread.
    }
    finished_.store(true);
}

bool PageFetcher::Fetch() {
    const CurlLibrary& curl = Curl();
    const std::unique_ptr<CURL, EasyDeleter> easy(curl.EasyInit());
    if (!easy) {
        return false;
    }
    const InternetOptions& options = internet_.Options();
    CURL* h = easy.get();
    // A hand-edited address must never read local files or talk other protocols.
    curl.EasySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one by one, so that none leaves the site's host.
    curl.EasySetopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl.EasySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.ConnectTimeoutMs);
    curl.EasySetopt(h, CURLOPT_TIMEOUT_MS, options.TransferTimeoutMs);
    curl.EasySetopt(h, CURLOPT_USERAGENT, options.Agent.c_str());
    curl.EasySetopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.EasySetopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(bufferSize_));
    const curl_write_callback onWrite = [](char* data, size_t size, size_t count, void* self) {
        return static_cast<PageFetcher*>(self)->OnData(data, size * count);
    };
    // Lets Terminate abandon a connection attempt or a stalled transfer at once.
    const curl_xferinfo_callback onProgress = [](void* self, curl_off_t, curl_off_t, curl_off_t,
                                                 curl_off_t) {
        return static_cast<PageFetcher*>(self)->Terminated() ? 1 : 0;
    };
    curl.EasySetopt(h, CURLOPT_WRITEFUNCTION, onWrite);
    curl.EasySetopt(h, CURLOPT_WRITEDATA, this);
    curl.EasySetopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl.EasySetopt(h, CURLOPT_XFERINFODATA, this);
    curl.EasySetopt(h, CURLOPT_NOPROGRESS, 0L);

    std::string url = Url;
    for (long redirects = 0;; ++redirects) {
        if (!FetchOne(h, url)) {
            return false;
        }
        std::string next = RedirectToFollow(h);
        if (next.empty()) {
            break;
        }
        if (redirects >= options.MaxRedirects) {
            return false;
        }
        url = std::move(next);
    }
    if (!stopped_) {
        // The end of the data, or a read error that looks like it: the final empty read.
        ReportProgress(0);
    }
    return true;
}

bool PageFetcher::FetchOne(void* easy, const std::string& url) {
    received_.clear();
    opened_ = stopped_ = outOfMemory_ = false;
    httpStatus_ = 0;
    easy_ = easy;
    const CurlLibrary& curl = Curl();
    curl.EasySetopt(easy, CURLOPT_URL, url.c_str());
    const CURLcode code = curl.EasyPerform(easy);
    curl.EasyGetinfo(easy, CURLINFO_RESPONSE_CODE, &httpStatus_);
    // An answer with no body completes without a single read; so does one whose first read
    // fails. Only the first counts as opened.
    opened_ = opened_ || code == CURLE_OK;
    return !outOfMemory_ && opened_;
}

std::string PageFetcher::RedirectToFollow(void* easy) const {
    char* location = nullptr;
    if (stopped_ || httpStatus_ < 300 || httpStatus_ > 399 ||
        Curl().EasyGetinfo(easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
        location == nullptr) {
        return {};
    }
    const std::string target = location;
    const std::string host = HostOf(target);
    return !host.empty() && host == HostOf(Url) ? target : std::string();
}

bool PageFetcher::AnswerIsRedirect() const {
    long status = 0;
    Curl().EasyGetinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    return status >= 300 && status <= 399;
}

size_t PageFetcher::OnData(const char* data, size_t size) {
    try {
        opened_ = true;
        // A redirect's own page is never the page asked for.
        if (AnswerIsRedirect()) {
            return size;
        }
        size_t offset = 0;
        while (offset < size) {
            const size_t n = std::min(size - offset, static_cast<size_t>(bufferSize_));
            received_.append(data + offset, n);
            offset += n;
            ReportProgress(n);
            if (Terminated() || received_.size() >= static_cast<size_t>(std::max(MaxSize, 0))) {
                stopped_ = true;
                return 0;  // ends the transfer
            }
        }
        return size;
    } catch (...) {
        outOfMemory_ = true;
        return 0;
    }
}

}  // namespace kw
