// The host's audio device over SDL2, pulling its samples from a mixer on
// SDL's audio thread.
#pragma once

#include "platform/dsound/mixer.h"

#include <SDL.h>

#include <memory>

namespace platform::dsound {

class AudioDevice {
public:
    // Opens the default device (paused), or nothing when none can be opened:
    // a machine without a sound card. Without a display SDL's dummy driver
    // is used unless SDL_AUDIODRIVER names another.
    static std::unique_ptr<AudioDevice> Open();
    ~AudioDevice();
    AudioDevice(const AudioDevice &) = delete;
    AudioDevice &operator=(const AudioDevice &) = delete;

    uint32_t Rate() const { return rate_; }
    int Channels() const { return channels_; }

    // Starts playing what `mixer` mixes; the mixer must outlive the device.
    void Start(Mixer *mixer);

private:
    AudioDevice() = default;
    static void SDLCALL Pull(void *device, Uint8 *stream, int length);

    SDL_AudioDeviceID id_ = 0;
    uint32_t rate_ = 0;
    int channels_ = 0;
    Mixer *mixer_ = nullptr;
};

} // namespace platform::dsound
