// The software mixer behind DirectSound: voices (one per sound buffer) read
// shared sample data, are resampled to the output rate and summed with
// saturation. The output side (an audio device thread, or a test) calls Mix;
// the buffers call the rest from the program's thread; one mutex guards all.
#pragma once

#include "platform/dsound/pcm_format.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::dsound {

// The samples of a buffer, shared by the buffer and its duplicates.
struct SoundData {
    PcmFormat format;
    std::vector<uint8_t> bytes;
};

class Mixer {
public:
    using VoiceId = uint64_t;

    // Output: signed 16-bit samples, `channels` (1 or 2) interleaved.
    Mixer(uint32_t outputRate, int outputChannels);

    uint32_t OutputRate() const { return outputRate_; }
    int OutputChannels() const { return outputChannels_; }

    // A stopped voice at the start of `data`.
    VoiceId AddVoice(std::shared_ptr<SoundData> data);
    void RemoveVoice(VoiceId voice);

    // Starts the voice, or only changes its looping while it plays. A
    // one-shot voice that reaches its end stops and rewinds; Stop keeps the
    // position, so the next Play resumes there.
    void Play(VoiceId voice, bool looping);
    void Stop(VoiceId voice);
    bool IsPlaying(VoiceId voice) const;
    bool IsLooping(VoiceId voice) const;

    // Copies bytes into a voice's data (what a buffer's Unlock commits).
    void Write(VoiceId voice, size_t offset, const uint8_t *bytes, size_t count);

    // Fills `frames` output frames with the sum of the playing voices.
    void Mix(int16_t *output, size_t frames);

private:
    struct Voice {
        std::shared_ptr<SoundData> data;
        uint64_t position = 0; // source frames, 32.32 fixed point
        bool playing = false;
        bool looping = false;
    };

    void MixVoice(Voice &voice, int32_t *sums, size_t frames) const;

    const uint32_t outputRate_;
    const int outputChannels_;
    mutable std::mutex mutex_;
    std::map<VoiceId, Voice> voices_;
    VoiceId nextVoice_ = 1;
    std::vector<int32_t> sums_;
};

} // namespace platform::dsound
