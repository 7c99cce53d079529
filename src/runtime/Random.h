#pragma once
// The process-wide pseudo-random generator: one 32-bit state, nothing else.

#include <cstdint>

// Sets the state to the low 32 bits of the monotonic clock in nanoseconds; where that clock
// cannot be read, to milliseconds since boot.
void Randomize();

void RandSeed(std::uint32_t state);
std::uint32_t RandSeed();

// 0 .. n-1, every value equally likely; 0 when n is 0. Every call advances the state.
std::uint32_t Random(std::uint32_t n);
