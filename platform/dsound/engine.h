// What a DirectSound object plays through: its mixer and, outside tests, the
// audio device that pulls from it. Shared by the object and its buffers, so
// a buffer released after its DirectSound object still has a mixer.
#pragma once

#include "platform/dsound/mixer.h"
#include "platform/host/audio_device.h"

#include <memory>

namespace platform::dsound {

struct Engine {
    Engine(uint32_t rate, int channels) : mixer(rate, channels) {}

    Mixer mixer;
    std::unique_ptr<host::AudioDevice> device; // declared last: stops before the mixer goes
};

// A new engine on the audio device (or on a test's pulled output); nothing
// when no audio device can be opened.
std::shared_ptr<Engine> CreateEngine();

} // namespace platform::dsound
