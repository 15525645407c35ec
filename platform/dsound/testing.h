// What tests use to hear DirectSound without an audio device: the mixer's
// output is pulled by the test, frame by frame, so recordings are exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::dsound::test {

// DirectSound objects created from now on open no audio device; they mix at
// this rate and channel count (1 or 2) when the test pulls.
void UseManualOutput(uint32_t rate, int channels);
// Back to the host's audio device (the default).
void UseAudioDevice();
// Mixes the next `frames` frames of the newest DirectSound object created on
// manual output that is still alive; empty when there is none.
std::vector<int16_t> PullOutput(size_t frames);

} // namespace platform::dsound::test
