/*
 * Builds card file names and number text, optionally mapping numbers through a seeded shuffle.
 * ShuffledIndex seeds the shared generator and makes k + 1 draws, each taking one untaken entry of
 * 0..n through TakeUnused, so its result is position k of a permutation fixed by the seed. It
 * re-seeds from the clock afterwards.
 */
#include "card/CardNaming.h"

#include "base/RandomGenerator.h"

namespace kw {

std::string FormatCardNumber(int number, bool withHash, int32_t seed, int maxIndex) {
    int n = number;
    if (seed != 0) {
        // The card number is 1-based, so it is shifted to an index and back.
        n = ShuffledIndex(maxIndex, number - 1, seed) + 1;
    }
    std::string text = std::to_string(n);
    // Single digits get a leading zero: 5 gives "05".
    if (n < 10) {
        text.insert(0, "0");
    }
    if (withHash) {
        text.insert(0, "#");
    }
    return text;
}

int ShuffledIndex(int n, int k, int32_t seed) {
    if (seed == 0) {
        return k;
    }
    if (n < 0 || k < 0 || n < k) {
        return 0;
    }
    // Holds every value 0..n, n + 1 entries in all.
    std::vector<int> table(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        table[static_cast<size_t>(i)] = i;
    }
    RandSeed = static_cast<uint32_t>(seed);
    uint32_t remaining = static_cast<uint32_t>(n) + 1;
    int taken = -1;
    for (int i = 0; i <= k; ++i) {
        taken = TakeUnused(table, static_cast<int>(Random(remaining)));
        // Each draw removes one entry, so the next draw picks among one fewer.
        --remaining;
    }
    Randomize();
    return taken;
}

int TakeUnused(std::vector<int>& table, int r) {
    int seen = 0;
    for (int& entry : table) {
        if (entry == -1) {
            continue;
        }
        if (seen == r) {
            const int value = entry;
            entry = -1;
            return value;
        }
        ++seen;
    }
    return -1;
}

std::string MakeCardFileName(std::string_view setName, int number, CardKind cardType,
                             std::string_view gameNumber, int32_t seed, int maxIndex) {
    // Common maps to "0", rare to "1" and unique to "2".
    const char* typeDigit = cardType == CardKind::Common ? "0"
                            : cardType == CardKind::Rare ? "1"
                                                         : "2";
    std::string name(setName);
    name += '_';
    name += FormatCardNumber(number, false, seed, maxIndex);
    name += '_';
    name += typeDigit;
    name += '_';
    name += gameNumber;
    return name;
}

std::string SanitizeCode(std::string_view text) {
    std::string clean;
    for (char c : text) {
        // Only ASCII lowercase is upper-cased; any other byte outside 0-9 and A-Z, Cyrillic
        // included, is dropped.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
            clean += c;
        }
    }
    return clean;
}

}  // namespace kw
