#pragma once

#include <string>
#include <string_view>

namespace kw::cp1251 {

// The one place where text crosses between UTF-8 (the INI file, file names, the command line,
// Qt) and Windows-1251 (fonts, gallery fields, ID.txt, JPEG comments).

// Throws kw::Error naming the first character that Windows-1251 cannot hold (or invalid UTF-8).
std::string FromUtf8(std::string_view utf8);
// True when every character of the UTF-8 text has a Windows-1251 code.
bool CanEncode(std::string_view utf8);
// True when the text is well-formed UTF-8: no stray or missing continuation bytes, overlong
// forms, surrogates or code points above U+10FFFF.
bool IsValidUtf8(std::string_view text);
std::string ToUtf8(std::string_view cp1251);

// Upper-casing as the Russian locale does it: Latin a-z, Cyrillic а-я, ё and the other
// lower-case letters of the code page; everything else unchanged.
char ToUpper(char c);
std::string ToUpper(std::string_view cp1251);

}  // namespace kw::cp1251
