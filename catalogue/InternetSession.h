#pragma once

#include <string>

namespace kw {

// Settings that every page fetch of a session shares.
struct InternetOptions {
    std::string Agent = "Microsoft Internet Explorer";
    // Reaching the server and receiving the whole answer; a server that never answers ends
    // the fetch after these.
    long ConnectTimeoutMs = 15000;
    long TransferTimeoutMs = 30000;
    long MaxRedirects = 5;
};

// The root of the page fetches (the stand-in of an internet handle): sets libcurl up and keeps
// the options. Fetches use it from their own threads; it does not change after construction.
class InternetSession {
public:
    // Throws kw::Error when the HTTP client cannot be set up.
    explicit InternetSession(InternetOptions options = {});
    const InternetOptions& Options() const { return options_; }

private:
    InternetOptions options_;
};

// True for an absolute http:// or https:// address with a host; nothing else is fetched.
bool IsWebAddress(const std::string& url);
// True for an address of another scheme (ftp://, file://, ...), which is refused as such
// rather than as a connection that failed.
bool HasOtherScheme(const std::string& url);
// The host of a web address, lower-cased; empty when url is not a web address. Redirects are
// followed only where this stays the same.
std::string HostOf(const std::string& url);

}  // namespace kw
