/*
 * Adds the playing voices together into 16-bit output. Mix clears a 32-bit sum per output sample,
 * has MixVoice resample each playing voice onto those sums and advance its position, then clamps
 * them into the caller's array. The control calls change the same voice map under the same mutex,
 * and an id no longer in it is ignored or reported as not playing.
 */
#include "platform/dsound/mixer.h"

#include <algorithm>
#include <cstring>

namespace platform::dsound {
namespace {

// A source sample on the signed 16-bit scale.
int32_t SampleAt(const SoundData &data, uint64_t frame, int channel) {
    const PcmFormat &format = data.format;
    const uint8_t *at = data.bytes.data() + frame * format.BlockAlign() +
                        size_t(channel) * (format.bitsPerSample / 8);
    // Unsigned 8-bit silence is 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    if (format.bitsPerSample == 8)
        return (int32_t(at[0]) - 128) * 256;
    // Low byte first; the 16-bit cast restores the sign, so FF FF reads as -1.
    return int16_t(uint16_t(at[0] | (at[1] << 8)));
}

// The value a source frame gives one output channel: mono is heard on every
// channel, stereo keeps its sides, or is averaged for a mono output.
int32_t ChannelValue(const SoundData &data, uint64_t frame, int outputChannel, int outputChannels) {
    if (data.format.channels == 1)
        return SampleAt(data, frame, 0);
    if (outputChannels == 2)
        return SampleAt(data, frame, outputChannel);
    return (SampleAt(data, frame, 0) + SampleAt(data, frame, 1)) / 2;
}

} // namespace

Mixer::Mixer(uint32_t outputRate, int outputChannels)
    : outputRate_(outputRate), outputChannels_(outputChannels) {}

Mixer::VoiceId Mixer::AddVoice(std::shared_ptr<SoundData> data) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Ids count up from 1 and are not reused, so a removed voice's id cannot reach a later one.
    VoiceId id = nextVoice_++;
    voices_[id].data = std::move(data);
    return id;
}

void Mixer::RemoveVoice(VoiceId voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.erase(voice);
}

void Mixer::Play(VoiceId voice, bool looping) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = voices_.find(voice);
    if (found == voices_.end())
        return;
    found->second.playing = true;
    found->second.looping = looping;
}

void Mixer::Stop(VoiceId voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = voices_.find(voice);
    if (found != voices_.end())
        found->second.playing = false;
}

bool Mixer::IsPlaying(VoiceId voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = voices_.find(voice);
    return found != voices_.end() && found->second.playing;
}

bool Mixer::IsLooping(VoiceId voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = voices_.find(voice);
    return found != voices_.end() && found->second.looping;
}

void Mixer::Write(VoiceId voice, size_t offset, const uint8_t *bytes, size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = voices_.find(voice);
    if (found == voices_.end())
        return;
    std::vector<uint8_t> &target = found->second.data->bytes;
    // Subtracting instead of adding keeps a huge count from wrapping round. With 100 bytes, offset
    // 90 and count 20, 20 exceeds the 10 left and the whole write is dropped, not trimmed.
    if (offset > target.size() || count > target.size() - offset)
        return;
    std::memcpy(target.data() + offset, bytes, count);
}

void Mixer::Mix(int16_t *output, size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    sums_.assign(frames * outputChannels_, 0);
    for (auto &entry : voices_) {
        if (entry.second.playing)
            MixVoice(entry.second, sums_.data(), frames);
    }
    // Clamping waits until every voice is in: 30000 + 10000 - 15000 gives 25000, where clamping
    // along the way would give 17767.
    for (size_t i = 0; i < sums_.size(); ++i)
        output[i] = int16_t(std::clamp<int32_t>(sums_[i], -32768, 32767));
}

// Linear interpolation between neighbouring source frames; a looping voice
// interpolates across its end into its start, so the loop joins smoothly.
void Mixer::MixVoice(Voice &voice, int32_t *sums, size_t frames) const {
    const SoundData &data = *voice.data;
    const uint64_t frameCount = data.bytes.size() / data.format.BlockAlign();
    const uint64_t end = frameCount << 32;
    // Source frames per output frame in 32.32: 22050 Hz into 44100 Hz is 0x80000000, half a frame.
    const uint64_t step = (uint64_t(data.format.samplesPerSecond) << 32) / outputRate_;
    for (size_t i = 0; i < frames; ++i) {
        if (voice.position >= end) {
            // Empty data has an end of 0 and must leave here even when looping, or the modulo
            // below would divide by zero.
            if (!voice.looping || frameCount == 0) {
                voice.playing = false;
                voice.position = 0;
                return;
            }
            // The remainder keeps the overshoot and so the pitch: in 100 frames, position 100.5
            // wraps to 0.5.
            voice.position %= end;
        }
        const uint64_t frame = voice.position >> 32;
        const int64_t fraction = int64_t(voice.position & 0xFFFFFFFFu);
        uint64_t next = frame + 1;
        if (next == frameCount)
            next = voice.looping ? 0 : frame;
        for (int channel = 0; channel < outputChannels_; ++channel) {
            int32_t from = ChannelValue(data, frame, channel, outputChannels_);
            int32_t to = ChannelValue(data, next, channel, outputChannels_);
            // The product needs 64 bits, as a 17-bit difference meets a 32-bit fraction. From 100
            // to 200 at half a frame adds 150.
            sums[i * outputChannels_ + channel] +=
                from + int32_t(((int64_t(to) - from) * fraction) >> 32);
        }
        voice.position += step;
        // A one-shot voice is done as soon as its last frame is out.
        if (!voice.looping && voice.position >= end) {
            voice.playing = false;
            voice.position = 0;
            return;
        }
    }
}

} // namespace platform::dsound
