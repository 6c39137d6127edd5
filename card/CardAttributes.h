#pragma once

#include <cstdint>
#include <string>

namespace kw {

enum class TCardType : uint8_t { ctCommon = 0, ctRare = 1, ctUnique = 2 };

// The values that describe one card apart from its picture. Strings are Windows-1251 bytes.
struct CardAttributes {
    std::string GameName;
    std::string GameName2;
    bool CenterGameName = false;
    std::string GameNumber;
    std::string SerieName;
    int CardNumber = 0;
    TCardType CardType = TCardType::ctCommon;
    bool CaptionLight = false;
    bool BorderLignt = false;
    bool SetLight = false;
    bool CardNumberLight = false;
    int TemplateIndex = 0;

    bool operator==(const CardAttributes&) const = default;
};

}  // namespace kw
