#pragma once

#include <cstdint>
#include <string>

namespace kw {

enum class CardKind : uint8_t { Common = 0, Rare = 1, Unique = 2 };

// The values that describe one card apart from its picture. Strings are Windows-1251 bytes.
struct CardAttributes {
    std::string GameName;
    std::string GameName2;
    bool CenterGameName = false;
    std::string GameNumber;
    std::string SetName;
    int CardNumber = 0;
    CardKind CardType = CardKind::Common;
    bool CaptionLight = false;
    bool FrameLight = false;
    bool SetLight = false;
    bool CardNumberLight = false;
    int TemplateIndex = 0;

    bool operator==(const CardAttributes&) const = default;
};

}  // namespace kw
