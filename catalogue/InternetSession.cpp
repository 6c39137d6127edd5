/*
 * Sorts addresses with libcurl's URL parser into web addresses, addresses of other schemes and
 * text that is no address, and sets libcurl's process-wide state up once before a session is used.
 * PartsOf is the one parser behind all three public checks, and each call parses afresh.
 */
#include "catalogue/InternetSession.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "base/Error.h"
#include "catalogue/CurlLibrary.h"

namespace kw {
namespace {

char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// libcurl's global set-up runs once per process and is never undone: fetch threads may still
// be ending while the program exits.
CURLcode GlobalInit() {
    static std::once_flag once;
    static CURLcode code = CURLE_OK;
    // call_once makes concurrent first constructions share a single init; later calls return the
    // stored code, so a failed init is reported again by each later session.
    std::call_once(once, [] { code = Curl().GlobalInit(CURL_GLOBAL_DEFAULT); });
    return code;
}

struct UrlDeleter {
    void operator()(CURLU* url) const { Curl().UrlCleanup(url); }
};
struct CurlTextDeleter {
    void operator()(char* text) const { Curl().Free(text); }
};

struct AddressParts {
    std::string Scheme;
    std::string Host;  // lower-cased; empty when the address has none (file:///...)
};

// The scheme and host of an absolute address of any scheme; nullopt when it is not one.
std::optional<AddressParts> PartsOf(const std::string& url) {
    const CurlLibrary& curl = Curl();
    const std::unique_ptr<CURLU, UrlDeleter> parsed(curl.Url());
    if (!parsed || curl.UrlSet(parsed.get(), CURLUPART_URL, url.c_str(),
                               CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    char* rawScheme = nullptr;
    char* rawHost = nullptr;
    const bool hasScheme = curl.UrlGet(parsed.get(), CURLUPART_SCHEME, &rawScheme, 0) == CURLUE_OK;
    // Its result is ignored: an address without a host leaves rawHost null and Host empty.
    curl.UrlGet(parsed.get(), CURLUPART_HOST, &rawHost, 0);
    const std::unique_ptr<char, CurlTextDeleter> scheme(rawScheme);
    const std::unique_ptr<char, CurlTextDeleter> host(rawHost);
    if (!hasScheme || !scheme) {
        return std::nullopt;
    }
    AddressParts parts{scheme.get(), host ? host.get() : ""};
    std::transform(parts.Scheme.begin(), parts.Scheme.end(), parts.Scheme.begin(), ToLowerAscii);
    std::transform(parts.Host.begin(), parts.Host.end(), parts.Host.begin(), ToLowerAscii);
    return parts;
}

bool IsWebScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

}  // namespace

InternetSession::InternetSession(InternetOptions options) : options_(std::move(options)) {
    const CURLcode code = GlobalInit();
    if (code != CURLE_OK) {
        throw Error(std::string("Невозможно подготовить HTTP-клиент: ") +
                    Curl().EasyStrerror(code));
    }
}

bool IsWebAddress(const std::string& url) {
    const std::optional<AddressParts> parts = PartsOf(url);
    return parts && IsWebScheme(parts->Scheme) && !parts->Host.empty();
}

bool HasOtherScheme(const std::string& url) {
    const std::optional<AddressParts> parts = PartsOf(url);
    return parts && !IsWebScheme(parts->Scheme);
}

std::string HostOf(const std::string& url) {
    // Parses twice; IsWebAddress already ensures that the second parse has a value.
    return IsWebAddress(url) ? PartsOf(url)->Host : std::string();
}

}  // namespace kw
