#pragma once

#include <cstddef>
#include <string>

namespace kw::cli {

// A text argument (UTF-8) as the Windows-1251 bytes the cards and galleries store; throws
// kw::Error naming the field for a character the code page lacks or a text longer than
// maxLength characters.
std::string CardText(const std::string& utf8, const char* what, size_t maxLength);

}  // namespace kw::cli
