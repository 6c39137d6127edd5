#include "catalogue/CatalogueSite.h"

#include "base/Error.h"
#include "catalogue/InternetSession.h"

namespace kw {

std::string CatalogueSiteProblem(const std::string& baseUrl) {
    if (baseUrl.empty()) {
        return "Адрес сайта каталога игр не указан.";
    }
    // The address the search asks for: the base with an ID after it. Without libcurl, which
    // reads addresses, it cannot be checked; the search itself then says what is missing.
    bool webAddress = true;
    try {
        webAddress = IsWebAddress(baseUrl + "1");
    } catch (const Error&) {
    }
    if (!webAddress) {
        return "Адрес сайта каталога игр «" + baseUrl +
               "» не подходит: нужен полный адрес сайта, начинающийся с http:// или https://.";
    }
    return {};
}

}  // namespace kw
