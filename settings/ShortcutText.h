#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kw {

// A key combination in its numeric form: the key's code in the low byte (Windows virtual-key
// codes: 'A'..'Z', '0'..'9', 0x70.. for F1..F24, ...), plus the modifier bits; 0 = none.
using KeyCode = uint16_t;
inline constexpr KeyCode scShift = 0x2000;
inline constexpr KeyCode scCtrl = 0x4000;
inline constexpr KeyCode scAlt = 0x8000;

// "Shift+Ctrl+S", "F8", "Ctrl+Alt+C": the modifiers in the order Shift, Ctrl, Alt, then the
// key's name. Empty for none or a key without a name.
std::string ShortcutToText(KeyCode shortCut);

// The same combination as the window toolkit's portable text names it ("Backspace", "PgDown",
// keypad keys as "Num+5"); empty for none.
std::string ShortcutToPortableText(KeyCode shortCut);

// The reverse of both, without regard to case and to the order of the modifiers (so the window
// toolkit's "Ctrl+Shift+S" and "Num+5" read too); 0 for text that names no key.
KeyCode TextToShortcut(std::string_view text);

}  // namespace kw
