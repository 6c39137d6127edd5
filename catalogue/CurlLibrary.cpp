/*
 * Resolves libcurl at run time instead of at link time. Load opens the shared library with dlopen
 * and fills a CurlLibrary with the address of each function it needs. Curl keeps the first
 * successful result in a function-local static for the rest of the run. A missing library or
 * function becomes a kw::Error carrying the dlerror text or the function's name.
 */
#include "catalogue/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

#include "base/Error.h"

namespace kw {
namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

template <typename Function>
void Find(void* library, Function& function, const char* name) {
    void* const address = ::dlsym(library, name);
    if (address == nullptr) {
        throw Error(std::string("В библиотеке ") + kLibraryName + " нет функции " + name);
    }
    function = reinterpret_cast<Function>(address);
}

// RTLD_NOW binds every symbol while opening, so unmet dependencies fail inside dlopen rather than
// at some first call; RTLD_LOCAL keeps libcurl's symbols from serving other libraries.
CurlLibrary Load() {
    // Never unloaded: fetch threads may still be ending while the program exits.
    void* const library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror can return null, hence the fallback text.
        const char* const reason = ::dlerror();
        throw Error(std::string("Не удалось загрузить библиотеку ") + kLibraryName + ": " +
                    (reason != nullptr ? reason : "причина неизвестна"));
    }
    CurlLibrary curl{};
    Find(library, curl.GlobalInit, "curl_global_init");
    Find(library, curl.EasyInit, "curl_easy_init");
    Find(library, curl.EasyCleanup, "curl_easy_cleanup");
    Find(library, curl.EasySetopt, "curl_easy_setopt");
    Find(library, curl.EasyPerform, "curl_easy_perform");
    Find(library, curl.EasyGetinfo, "curl_easy_getinfo");
    Find(library, curl.EasyStrerror, "curl_easy_strerror");
    Find(library, curl.Free, "curl_free");
    Find(library, curl.Url, "curl_url");
    Find(library, curl.UrlCleanup, "curl_url_cleanup");
    Find(library, curl.UrlGet, "curl_url_get");
    Find(library, curl.UrlSet, "curl_url_set");
    return curl;
}

}  // namespace

const CurlLibrary& Curl() {
    // A failed load throws out of the initialisation, so the next call tries again.
    static const CurlLibrary curl = Load();
    return curl;
}

}  // namespace kw
