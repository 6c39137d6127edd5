#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "card/CardAttributes.h"

namespace kw {

// Two-digit card number, "#" in front when withHash; with a seed other than 0 the number is
// mapped through the seeded permutation of 1 .. maxIndex + 1.
std::string FormatCardNumber(int number, bool withHash, int32_t seed, int maxIndex);

// The value at position k of the seeded permutation of 0 .. n; k itself for seed 0, 0 for
// arguments out of range. Re-seeds the program-wide generator from the clock afterwards.
int ShuffledIndex(int n, int k, int32_t seed);

// Takes the r-th untaken entry of the table (taken entries hold -1) and returns its value,
// or -1 when there is none.
int TakeUnused(std::vector<int>& table, int r);

// "SET_NN_T_GAME": set name, formatted number, type digit, game number. No extension.
std::string MakeCardFileName(std::string_view setName, int number, CardKind cardType,
                             std::string_view gameNumber, int32_t seed, int maxIndex);

// What the set-name and game-number fields accept: Latin letters upper-cased, digits and
// Latin capitals kept, everything else dropped.
std::string SanitizeCode(std::string_view text);
// That rule in words, for whoever tells the user what was dropped.
inline constexpr std::string_view kCodeRule = "только латинские буквы A–Z и цифры 0–9";

}  // namespace kw
