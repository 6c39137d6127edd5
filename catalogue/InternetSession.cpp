#include "catalogue/InternetSession.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "base/Error.h"

namespace kw {
namespace {

// libcurl's global set-up runs once per process and is never undone: fetch threads may still
// be ending while the program exits.
CURLcode GlobalInit() {
    static std::once_flag once;
    static CURLcode code = CURLE_OK;
    std::call_once(once, [] { code = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return code;
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

}  // namespace

InternetSession::InternetSession(InternetOptions options) : options_(std::move(options)) {
    const CURLcode code = GlobalInit();
    if (code != CURLE_OK) {
        throw Error(std::string("Невозможно подготовить HTTP-клиент: ") + curl_easy_strerror(code));
    }
}

bool IsWebAddress(const std::string& url) {
    const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return false;
    }
    char* rawScheme = nullptr;
    char* rawHost = nullptr;
    const bool ok = curl_url_get(parsed.get(), CURLUPART_SCHEME, &rawScheme, 0) == CURLUE_OK &&
                    curl_url_get(parsed.get(), CURLUPART_HOST, &rawHost, 0) == CURLUE_OK;
    const std::unique_ptr<char, CurlTextDeleter> scheme(rawScheme);
    const std::unique_ptr<char, CurlTextDeleter> host(rawHost);
    if (!ok || !host || *host == '\0') {
        return false;
    }
    const std::string s = scheme.get();
    return s == "http" || s == "https";
}

}  // namespace kw
