/*
 * Converts a KeyCode to text and back. KeyToText names the low byte: letters and digits as
 * themselves, F1 to F24, Num 0 to Num 9, and the rest through kKeyNames. TextToKey reverses this
 * by trying every code through KeyToText, then by the table's other spellings. ShortcutToText puts
 * the modifier prefixes in front of the key name. ShortcutToPortableText swaps only the key name
 * for the toolkit's spelling, and TextToShortcut strips prefixes in any order and accepts either
 * spelling.
 */
#include "settings/ShortcutText.h"

#include <array>
#include <optional>
#include <utility>

#include "settings/TextCase.h"

namespace kw {
namespace {

struct KeyName {
    uint8_t code;
    std::string_view name;
};

// Keys other than letters, digits and F-keys. The first name of a code is the one printed;
// later ones are accepted when reading.
constexpr std::array<KeyName, 48> kKeyNames = {{
    {0x08, "BkSp"},     {0x08, "Backspace"},   {0x09, "Tab"},    {0x0D, "Enter"},
    {0x0D, "Return"},   {0x13, "Pause"},       {0x1B, "Esc"},    {0x1B, "Escape"},
    {0x20, "Space"},    {0x21, "PgUp"},        {0x21, "PageUp"}, {0x22, "PgDn"},
    {0x22, "PgDown"},   {0x22, "PageDown"},    {0x23, "End"},    {0x24, "Home"},
    {0x25, "Left"},     {0x26, "Up"},          {0x27, "Right"},  {0x28, "Down"},
    {0x2D, "Ins"},      {0x2D, "Insert"},      {0x2E, "Del"},    {0x2E, "Delete"},
    {0x6A, "Num *"},    {0x6B, "Num +"},       {0x6D, "Num -"},  {0x6E, "Num Del"},
    {0x6F, "Num /"},    {0xBA, ";"},           {0xBB, "="},      {0xBC, ","},
    {0xBD, "-"},        {0xBE, "."},           {0xBF, "/"},      {0xC0, "`"},
    {0xDB, "["},        {0xDC, "\\"},          {0xDD, "]"},      {0xDE, "'"},
    {0x90, "Num Lock"}, {0x91, "Scroll Lock"}, {0x2C, "Print"},  {0x14, "Caps Lock"},
    {0x5D, "Menu"},     {0x03, "Break"},       {0x0C, "Clear"},  {0x2F, "Help"},
}};

constexpr uint8_t kF1 = 0x70;
// The F-keys are contiguous from kF1: kF1 + 7 gives "F8".
constexpr int kFunctionKeys = 24;
constexpr uint8_t kNumpad0 = 0x60;

std::string KeyToText(uint8_t code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
        return std::string(1, static_cast<char>(code));
    }
    if (code >= kF1 && code < kF1 + kFunctionKeys) {
        return "F" + std::to_string(code - kF1 + 1);
    }
    if (code >= kNumpad0 && code <= kNumpad0 + 9) {
        return "Num " + std::to_string(code - kNumpad0);
    }
    for (const KeyName& key : kKeyNames) {
        if (key.code == code) {
            return std::string(key.name);
        }
    }
    // Unnamed codes give empty text, which ShortcutToText turns into no text at all.
    return {};
}

std::optional<uint8_t> TextToKey(std::string_view name) {
    // Codes are tried first, so a code's first table name matches here. For "bksp" this returns
    // the BkSp code; "Backspace" is found only by the second loop.
    for (int code = 1; code < 256; ++code) {
        const std::string text = KeyToText(static_cast<uint8_t>(code));
        if (!text.empty() && EqualNoCase(text, name)) {
            return static_cast<uint8_t>(code);
        }
    }
    for (const KeyName& key : kKeyNames) {
        if (EqualNoCase(key.name, name)) {
            return key.code;
        }
    }
    return std::nullopt;
}

struct Modifier {
    std::string_view prefix;
    KeyCode bit;
};
constexpr std::array<Modifier, 3> kModifiers = {{
    {"Shift+", scShift},
    {"Ctrl+", scCtrl},
    {"Alt+", scAlt},
}};

// Names the toolkit spells otherwise; keypad keys are handled apart.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kPortableNames = {{
    {"BkSp", "Backspace"},
    {"PgDn", "PgDown"},
}};
constexpr std::string_view kNumPrefix = "Num ";
constexpr std::string_view kPortableNumPrefix = "Num+";

}  // namespace

std::string ShortcutToPortableText(KeyCode shortCut) {
    std::string text = ShortcutToText(shortCut);
    // The mask drops the modifier bits and leaves the key code.
    const std::string key = KeyToText(static_cast<uint8_t>(shortCut & 0xFF));
    std::string portable = key;
    for (const auto& [ours, theirs] : kPortableNames) {
        if (key == ours) {
            portable = theirs;
        }
    }
    // "Num 5" becomes "Num+5" and "Num *" becomes "Num+*".
    if (key.starts_with(kNumPrefix)) {
        portable = std::string(kPortableNumPrefix) + key.substr(kNumPrefix.size());
    }
    // The text always ends with the key name, so its modifier part is kept and the name replaced:
    // Ctrl+PgDn gives "Ctrl+PgDown". With no named key, both strings are empty and so is the
    // result.
    return text.substr(0, text.size() - key.size()) + portable;
}

std::string ShortcutToText(KeyCode shortCut) {
    const std::string key = KeyToText(static_cast<uint8_t>(shortCut & 0xFF));
    // Modifiers with no named key, such as scCtrl alone, give empty text.
    if (key.empty()) {
        return {};
    }
    std::string text;
    // The order is always Shift, Ctrl, Alt: Ctrl and Shift with 'S' give "Shift+Ctrl+S".
    for (const Modifier& m : kModifiers) {
        if (shortCut & m.bit) {
            text += m.prefix;
        }
    }
    return text + key;
}

KeyCode TextToShortcut(std::string_view text) {
    KeyCode modifiers = 0;
    // Passes repeat until none strips anything, so "Ctrl+Shift+S" loses both prefixes. A bare
    // "Ctrl+" is too short to strip, names no key, and gives 0.
    for (bool found = true; found;) {
        found = false;
        for (const Modifier& m : kModifiers) {
            if (text.size() > m.prefix.size() &&
                EqualNoCase(text.substr(0, m.prefix.size()), m.prefix)) {
                modifiers |= m.bit;
                text.remove_prefix(m.prefix.size());
                found = true;
            }
        }
    }
    std::string name(text);
    // "num+5" becomes "Num 5", which TextToKey finds case-insensitively.
    if (name.size() > kPortableNumPrefix.size() &&
        EqualNoCase(std::string_view(name).substr(0, kPortableNumPrefix.size()),
                    kPortableNumPrefix)) {
        name = std::string(kNumPrefix) + name.substr(kPortableNumPrefix.size());
    }
    const auto key = TextToKey(name);
    // Text naming no key gives 0 and drops the modifiers. "Ctrl+Alt+C" gives scCtrl | scAlt | 'C'.
    return key ? static_cast<KeyCode>(modifiers | *key) : 0;
}

}  // namespace kw
