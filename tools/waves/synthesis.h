// The two sounds of the demonstration, as 8-bit unsigned mono samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace waves {

constexpr uint32_t kCallRate = 19886;
constexpr size_t kCallSamples = 6878;
constexpr uint32_t kWaterRate = 22050;
constexpr size_t kWaterSamples = 45926;

// A short, cheerful two-note call ("bob-ling"), silent at both ends.
std::vector<uint8_t> BoblingCall();
// Gentle lapping water whose last sample leads smoothly into its first.
std::vector<uint8_t> LappingWater();

} // namespace waves
