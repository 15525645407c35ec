// The program's two waves as committed, read the way the program reads them
// (as WAVE resources), and what the mixer makes of them: the water loops
// seamlessly and a call plays over it.
#include "sound_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sound_test {
namespace {

std::string ReadFile(const std::string &name) {
    std::ifstream file(std::string(BOBLING_RESOURCES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The size of the first chunk with this id at the top level of the RIFF form.
uint32_t ChunkSize(const std::string &riff, const char *id) {
    for (size_t at = 12; at + 8 <= riff.size();) {
        uint32_t size = uint8_t(riff[at + 4]) | uint8_t(riff[at + 5]) << 8 |
                        uint8_t(riff[at + 6]) << 16 | uint32_t(uint8_t(riff[at + 7])) << 24;
        if (riff.compare(at, 4, id) == 0)
            return size;
        at += 8 + size + (size & 1);
    }
    return 0;
}

class ProgramWavesTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        call_ = ReadFile("snd_bobling.wav");
        water_ = ReadFile("snd_water.wav");
        ASSERT_FALSE(call_.empty());
        ASSERT_FALSE(water_.empty());
        AddWave("SND_BOBLING", call_);
        AddWave("SND_WATER", water_);
    }

    // The samples of a wave as DSReadWave gives them.
    std::vector<uint8_t> Samples8(const char *name, WAVEFORMATEX *format) {
        uint32_t size = 0;
        WAVEFORMATEX *read = nullptr;
        void *data = nullptr;
        EXPECT_EQ(DSReadWave(name, &size, &read, &data), 1);
        if (!read)
            return {};
        *format = *read;
        std::vector<uint8_t> samples(static_cast<uint8_t *>(data),
                                     static_cast<uint8_t *>(data) + size);
        std::free(read);
        std::free(data);
        return samples;
    }

    std::string call_, water_;
};

TEST_F(ProgramWavesTest, TheWavesHaveTheProgramsFormats) {
    ASSERT_EQ(DSInit(kWindow), 1);
    const struct {
        const char *name;
        const std::string &file;
        DWORD rate;
        size_t samples;
        uint32_t formatChunk;
        bool fact;
    } waves[] = {{"SND_BOBLING", call_, 19886, 6878, 16, false},
                 {"SND_WATER", water_, 22050, 45926, 18, true}};
    for (const auto &w : waves) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(ChunkSize(w.file, "fmt "), w.formatChunk);
        EXPECT_EQ(ChunkSize(w.file, "fact") != 0, w.fact);
        WAVEFORMATEX format = {};
        std::vector<uint8_t> samples = Samples8(w.name, &format);
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.nChannels, 1);
        EXPECT_EQ(format.wBitsPerSample, 8);
        EXPECT_EQ(format.nSamplesPerSec, w.rate);
        EXPECT_EQ(samples.size(), w.samples);
    }
}

TEST_F(ProgramWavesTest, TheCallIsSilentAtItsEndsAndTheWaterJoinsWithoutAClick) {
    ASSERT_EQ(DSInit(kWindow), 1);
    WAVEFORMATEX format = {};
    std::vector<uint8_t> call = Samples8("SND_BOBLING", &format);
    ASSERT_FALSE(call.empty());
    EXPECT_NEAR(call.front(), 128, 1);
    EXPECT_NEAR(call.back(), 128, 1);
    EXPECT_GT(*std::max_element(call.begin(), call.end()), 200); // and loud between

    std::vector<uint8_t> water = Samples8("SND_WATER", &format);
    ASSERT_FALSE(water.empty());
    // The step across the join is no larger than the steps inside the loop
    // usually are (below their 99th percentile).
    std::vector<int> steps;
    for (size_t i = 1; i < water.size(); ++i)
        steps.push_back(std::abs(water[i] - water[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    EXPECT_LE(std::abs(water.front() - water.back()), steps[steps.size() * 99 / 100]);
}

TEST_F(ProgramWavesTest, ARecordingHoldsTheLoopingWaterAndACallOverIt) {
    // The output runs at the water's rate, so the water is heard sample-exact.
    platform::dsound::test::UseManualOutput(22050, 1);
    ASSERT_EQ(DSInit(kWindow), 1);
    uint32_t callId = 0, waterId = 0;
    ASSERT_EQ(DSLoadSound("SND_BOBLING", &callId), 1);
    ASSERT_EQ(DSLoadSound("SND_WATER", &waterId), 1);
    WAVEFORMATEX format = {};
    std::vector<uint8_t> water = Samples8("SND_WATER", &format);
    std::vector<uint8_t> call = Samples8("SND_BOBLING", &format);
    auto waterAt = [&](size_t frame) { return (int(water[frame % water.size()]) - 128) * 256; };

    ASSERT_EQ(DSPlaySound(waterId, 1), 1);
    Samples before = Pull(22050);
    ASSERT_EQ(DSPlaySound(callId, 0), 1);
    Samples after = Pull(3 * 22050); // past the water's loop point (2.08 s)

    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(before[i], waterAt(i)) << "frame " << i;
    // The call lasts 6878 / 19886 s: 7627 frames here. Over it the recording
    // differs from the water by about the call's own energy; after it, the
    // water alone goes on, through its loop point.
    const size_t callFrames = (call.size() * 22050 + 19885) / 19886;
    double callEnergy = 0, difference = 0;
    for (uint8_t s : call)
        callEnergy += double(s - 128) * 256 * (s - 128) * 256 * 22050 / 19886;
    for (size_t i = 0; i < callFrames; ++i) {
        double d = double(after[i]) - waterAt(before.size() + i);
        difference += d * d;
    }
    EXPECT_GT(difference, 0.8 * callEnergy);
    EXPECT_LT(difference, 1.2 * callEnergy);
    for (size_t i = callFrames + 1; i < after.size(); ++i)
        ASSERT_EQ(after[i], waterAt(before.size() + i)) << "frame " << i;
}

} // namespace
} // namespace sound_test
