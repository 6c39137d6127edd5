/*
 * Keeps one 32-bit state; Random advances it and takes the high half of state times range, so a
 * state of 2^31 with range 10 gives 5.
 */
#include "base/RandomGenerator.h"

#include <chrono>

namespace kw {

uint32_t RandSeed = 0;

uint32_t Random(uint32_t range) {
    RandSeed = RandSeed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(RandSeed) * range) >> 32);
}

void Randomize() {
    RandSeed =
        static_cast<uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace kw
