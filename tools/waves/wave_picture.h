// A picture of a sound for looking instead of listening: the waveform on top,
// a spectrogram (0 Hz at the bottom, half the rate at the top) below it, and
// for a loop, the samples on both sides of the join.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace waves {

bool WritePicture(const std::string &path, const std::vector<uint8_t> &samples, bool loop);

} // namespace waves
