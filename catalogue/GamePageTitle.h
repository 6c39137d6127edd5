#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kw {

// The game title on the head of a game page (raw bytes, taken as Windows-1251): the first line
// that begins with "<title>" (any letter case, after trimming) must hold "// " title " //", as
// in "<title>Site // Game // Section</title>". nullopt when the page names no game: no such
// line, or fewer than two "//" in it. Entities are decoded, and control characters become
// spaces so that a title never breaks a catalogue line.
std::optional<std::string> ExtractGameTitle(std::string_view page);

// Replaces &nbsp; &copy; &reg; &trade; &amp; &lt; &gt; &quot; in this order, each everywhere,
// with their Windows-1251 characters; case counts.
std::string DecodeTitleEntities(std::string text);

}  // namespace kw
