#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kw::cli {

// A text argument (UTF-8) as the Windows-1251 bytes the cards and galleries store; throws
// kw::Error naming the field for a character the code page lacks or a text longer than
// maxLength characters.
std::string CardText(const std::string& utf8, const char* what, size_t maxLength);

// A set name or game number as CardText gives it, reduced as the card's code fields reduce it
// (Latin letters upper-cased, all but A-Z and 0-9 dropped); when that drops characters,
// standard error says what is kept.
std::string CodeText(const std::string& utf8, const char* what, size_t maxLength);

// UTF-8 text from a file as one line a terminal shows as it stands: control characters become
// \n, \r, \t or \xHH (C1 controls \u00HH) and a backslash \\, so that a name cannot move the
// cursor, change colours or forge lines of the output.
std::string PrintableLine(std::string_view utf8);

}  // namespace kw::cli
