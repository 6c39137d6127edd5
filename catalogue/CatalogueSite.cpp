#include "catalogue/CatalogueSite.h"

#include "catalogue/InternetSession.h"

namespace kw {

std::string CatalogueSiteProblem(const std::string& baseUrl) {
    if (baseUrl.empty()) {
        return "Адрес сайта каталога игр не указан.";
    }
    // The address the search asks for: the base with an ID after it.
    if (!IsWebAddress(baseUrl + "1")) {
        return "Адрес сайта каталога игр «" + baseUrl +
               "» не подходит: нужен полный адрес сайта, начинающийся с http:// или https://.";
    }
    return {};
}

}  // namespace kw
