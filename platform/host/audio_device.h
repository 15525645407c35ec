// The host's audio device over SDL2: signed 16-bit interleaved samples,
// pulled on SDL's audio thread from whatever the sound room mixes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::host {

class AudioDevice {
public:
    // Fills `frames` frames of the device's channels.
    using Pull = std::function<void(int16_t *output, size_t frames)>;

    // Opens the default device (paused), or nothing when none can be opened:
    // a machine without a sound card, told once in the log. Without a
    // display SDL's dummy driver is used unless SDL_AUDIODRIVER names another.
    static std::unique_ptr<AudioDevice> Open();
    ~AudioDevice();
    AudioDevice(const AudioDevice &) = delete;
    AudioDevice &operator=(const AudioDevice &) = delete;

    uint32_t Rate() const { return rate_; }
    int Channels() const { return channels_; }

    // Starts playing what `pull` gives; what it reads must outlive the device.
    void Start(Pull pull);

private:
    AudioDevice() = default;
    static void Fill(void *device, uint8_t *stream, int length);

    uint32_t id_ = 0; // SDL's device id
    uint32_t rate_ = 0;
    int channels_ = 0;
    Pull pull_;
};

} // namespace platform::host
