#pragma once

#include <cstdint>

namespace kw {

// The program-wide random generator: a 32-bit linear congruential state. Seeded numberings
// depend on its exact sequence, so it must not be replaced by another generator.
extern uint32_t RandSeed;

// A value in 0 .. range - 1: state := state x 134775813 + 1, then the high 32 bits of
// state x range.
uint32_t Random(uint32_t range);

// Seeds the state from the high-resolution clock.
void Randomize();

}  // namespace kw
