#pragma once

#include <curl/curl.h>

namespace kw {

// The libcurl functions the catalogue site's pages are fetched with. The library is loaded the
// first time they are needed, not at every start: it and the two dozen libraries it pulls in
// (TLS, Kerberos, LDAP, SSH...) took longer to load than most commands take to run.
struct CurlLibrary {
    decltype(&::curl_global_init) GlobalInit;
    decltype(&::curl_easy_init) EasyInit;
    decltype(&::curl_easy_cleanup) EasyCleanup;
    decltype(&::curl_easy_setopt) EasySetopt;
    decltype(&::curl_easy_perform) EasyPerform;
    decltype(&::curl_easy_getinfo) EasyGetinfo;
    decltype(&::curl_easy_strerror) EasyStrerror;
    decltype(&::curl_free) Free;
    decltype(&::curl_url) Url;
    decltype(&::curl_url_cleanup) UrlCleanup;
    decltype(&::curl_url_get) UrlGet;
    decltype(&::curl_url_set) UrlSet;
};

// Loads libcurl on the first call (once for all threads). Throws kw::Error naming the library
// when it is missing or lacks a function.
const CurlLibrary& Curl();

}  // namespace kw
