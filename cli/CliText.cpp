#include "cli/CliText.h"

#include "base/Cp1251.h"
#include "base/Error.h"

namespace kw::cli {

std::string CardText(const std::string& utf8, const char* what, size_t maxLength) {
    std::string text;
    try {
        text = cp1251::FromUtf8(utf8);
    } catch (const Error& e) {
        throw Error(std::string(what) + ": " + e.what());
    }
    if (text.size() > maxLength) {
        throw Error(std::string(what) + ": не более " + std::to_string(maxLength) + " символов");
    }
    return text;
}

}  // namespace kw::cli
