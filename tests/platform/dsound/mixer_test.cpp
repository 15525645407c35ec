// The mixer on its own: sample conversion, resampling, one-shot and looping
// voices, overlap with saturation, and writes shared by duplicates.
#include "platform/dsound/mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::dsound::Mixer;
using platform::dsound::PcmFormat;
using platform::dsound::SoundData;

// Feeds small hand-made sounds straight into the mixer and compares its 16-bit output exactly,
// without going through DirectSound. The path is the same throughout: Data wraps raw bytes and a
// format in a shared SoundData, AddVoice makes a voice of it, Play starts the voice and Mix pulls
// frames. Each pull moves the playing voices on, so consecutive calls continue from one another
// and their order matters. Voices can share one SoundData while keeping separate positions.
std::shared_ptr<SoundData> Data(int channels, int bits, uint32_t rate, std::vector<uint8_t> bytes) {
    auto data = std::make_shared<SoundData>();
    data->format.channels = channels;
    data->format.bitsPerSample = bits;
    data->format.samplesPerSecond = rate;
    data->bytes = std::move(bytes);
    return data;
}

std::vector<int16_t> Mix(Mixer &mixer, size_t frames) {
    // Filled with a non-zero pattern, so that a frame the mixer failed to write shows up instead
    // of passing for silence.
    std::vector<int16_t> out(frames * mixer.OutputChannels(), int16_t(0x5555));
    mixer.Mix(out.data(), frames);
    return out;
}

// Little-endian bytes of signed 16-bit samples.
std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        // Goes through uint16_t so that negative samples split cleanly: -1000 is 0xFC18 and is
        // stored as 0x18, 0xFC.
        bytes.push_back(uint8_t(uint16_t(s) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return bytes;
}

struct ConversionCase {
    const char *name;
    std::shared_ptr<SoundData> data;
    int outputChannels;
    std::vector<int16_t> expected; // output frames until the voice ends, then silence
};

TEST(MixerTest, ConvertsEachSourceFormatSampleExactly) {
    // Stereo on mono averages the two sides: 7 and 8 give 7, the half being dropped. In the last
    // case 255 and 1 become 32512 and -32512 and cancel, while 200 and 100 become 18432 and -7168
    // and average to 5632.
    const ConversionCase cases[] = {
        {"8-bit mono on stereo",
         Data(1, 8, 8000, {0, 128, 255, 64}),
         2,
         {-32768, -32768, 0, 0, 32512, 32512, -16384, -16384, 0, 0}},
        {"16-bit stereo keeps its sides",
         Data(2, 16, 8000, Pcm16({1000, -2000, 32767, -32768})),
         2,
         {1000, -2000, 32767, -32768, 0, 0}},
        {"16-bit stereo on mono averages",
         Data(2, 16, 8000, Pcm16({1000, -3000, 7, 8})),
         1,
         {-1000, 7, 0}},
        {"8-bit stereo on mono", Data(2, 8, 8000, {255, 1, 200, 100}), 1, {0, 5632, 0}},
    };
    for (const ConversionCase &c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer(8000, c.outputChannels);
        mixer.Play(mixer.AddVoice(c.data), false);
        // The expected values are interleaved, so ten of them on two channels make five frames:
        // four of sound and one of silence after the end.
        EXPECT_EQ(Mix(mixer, c.expected.size() / c.outputChannels), c.expected);
    }
}

TEST(MixerTest, ResamplesByLinearInterpolation) {
    // 4000 Hz into 8000 Hz: every second output frame lies halfway between
    // two source frames; the last one holds.
    Mixer up(8000, 1);
    up.Play(up.AddVoice(Data(1, 16, 4000, Pcm16({0, 1000, -1000}))), false);
    // The source position advances by half a frame: 500 lies between 0 and 1000, and 0 between
    // 1000 and -1000. Past the last frame there is nothing to blend with, so -1000 repeats once
    // before silence.
    EXPECT_EQ(Mix(up, 7), (std::vector<int16_t>{0, 500, 1000, 0, -1000, -1000, 0}));

    // 16000 Hz into 8000 Hz takes every second frame.
    Mixer down(8000, 1);
    down.Play(down.AddVoice(Data(1, 16, 16000, Pcm16({10, 20, 30, 40, 50}))), false);
    // Positions 0, 2 and 4 are read; the next, 6, is past the five source frames.
    EXPECT_EQ(Mix(down, 4), (std::vector<int16_t>{10, 30, 50, 0}));
}

TEST(MixerTest, AOneShotVoiceStopsAtItsEndAndRewinds) {
    Mixer mixer(8000, 1);
    Mixer::VoiceId voice = mixer.AddVoice(Data(1, 16, 8000, Pcm16({1, 2, 3})));
    mixer.Play(voice, false);
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int16_t>{1, 2}));
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // The voice ends within this call, and the rest of the output must be silence.
    EXPECT_EQ(Mix(mixer, 3), (std::vector<int16_t>{3, 0, 0}));
    EXPECT_FALSE(mixer.IsPlaying(voice));

    mixer.Play(voice, false);
    EXPECT_EQ(Mix(mixer, 1), (std::vector<int16_t>{1}));
    // Stop keeps the position; Play goes on from there.
    mixer.Stop(voice);
    EXPECT_EQ(Mix(mixer, 1), (std::vector<int16_t>{0}));
    mixer.Play(voice, false);
    // The silent pull did not move the stopped voice, so it resumes with the second sample and not
    // the third.
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int16_t>{2, 3}));
}

TEST(MixerTest, ALoopingVoiceWrapsAndInterpolatesAcrossTheJoin) {
    Mixer same(8000, 1);
    Mixer::VoiceId voice = same.AddVoice(Data(1, 16, 8000, Pcm16({5, 6, 7})));
    same.Play(voice, true);
    EXPECT_EQ(Mix(same, 8), (std::vector<int16_t>{5, 6, 7, 5, 6, 7, 5, 6}));
    EXPECT_TRUE(same.IsPlaying(voice));
    EXPECT_TRUE(same.IsLooping(voice));

    // Upsampled, the frame after the last lies between the end and the start.
    Mixer up(8000, 1);
    up.Play(up.AddVoice(Data(1, 16, 4000, Pcm16({0, 1000}))), true);
    // Halfway past the last frame a looping voice blends 1000 with the first frame's 0 and gives
    // 500, where a one-shot would hold 1000.
    EXPECT_EQ(Mix(up, 6), (std::vector<int16_t>{0, 500, 1000, 500, 0, 500}));
}

TEST(MixerTest, OverlappingVoicesSumAndSaturateInsteadOfWrapping) {
    Mixer mixer(8000, 1);
    auto loud = Data(1, 16, 8000, Pcm16({20000, -20000, 100}));
    mixer.Play(mixer.AddVoice(loud), false);
    mixer.Play(mixer.AddVoice(loud), false);
    mixer.Play(mixer.AddVoice(Data(1, 16, 8000, Pcm16({1, 1, 1, 1}))), false);
    // The first frame adds up to 40001, which would wrap to -25535 in 16 bits; the second, -39999,
    // stops at the lower limit. The third is in range at 201, and the fourth holds only the longer
    // voice.
    EXPECT_EQ(Mix(mixer, 5), (std::vector<int16_t>{32767, -32768, 201, 1, 0}));
}

TEST(MixerTest, WritesReachEveryVoiceOfTheSameData) {
    Mixer mixer(8000, 1);
    auto data = Data(1, 8, 8000, {128, 128});
    Mixer::VoiceId first = mixer.AddVoice(data);
    Mixer::VoiceId duplicate = mixer.AddVoice(data);
    const uint8_t loud[] = {192, 64};
    mixer.Write(first, 0, loud, 2);
    mixer.Play(duplicate, false);
    // The bytes were written through the first voice but are heard through the other: 192 gives
    // 16384 and 64 gives -16384.
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int16_t>{16384, -16384}));
    // A write past the end is refused whole.
    mixer.Write(first, 1, loud, 2);
    // Two bytes from offset 1 would need a third byte. Had the part that fits been written, the 64
    // would now be 192.
    EXPECT_EQ(data->bytes, (std::vector<uint8_t>{192, 64}));
}

} // namespace
