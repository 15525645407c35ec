// MessageBeep's chime on SDL's disk driver, which records what the device
// plays, and on a machine without a sound card.
#include "platform/testing/test_api.h"
#include "tests/support/scoped_environment.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using test_support::ScopedEnvironment;

std::vector<int16_t> ReadSamples(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<int16_t> samples(bytes.size() / 2);
    // Before the driver's first write the file is empty (or not there yet).
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

int SignChanges(const std::vector<int16_t> &samples, size_t from, size_t to) {
    int changes = 0;
    for (size_t i = from + 2; i < to; i += 2) // the left channel
        changes += (samples[i - 2] < 0) != (samples[i] < 0);
    return changes;
}

class NotificationSoundTest : public ::testing::Test {
protected:
    void SetUp() override { platform::test::Reset(); }
    void TearDown() override { platform::test::Reset(); }
};

TEST_F(NotificationSoundTest, MessageBeepPlaysAShortSoftRisingChime) {
    const std::string recording =
        (std::filesystem::temp_directory_path() / ("beep_disk_" + std::to_string(getpid())))
            .string();
    ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironment file("SDL_DISKAUDIOFILE", recording);
    constexpr size_t kRate = 44100;                      // the device's stereo 16-bit frames
    constexpr size_t kRecorded = kRate * 2 * 2 * 4 / 10; // 400 ms

    EXPECT_TRUE(MessageBeep(MB_OK));
    // The driver writes in real time.
    for (int tries = 0; tries < 200 && ReadSamples(recording).size() * 2 < kRecorded; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    platform::test::Reset(); // closes the chime's device
    std::vector<int16_t> samples = ReadSamples(recording);
    std::remove(recording.c_str());
    ASSERT_GE(samples.size() * 2, kRecorded);

    size_t first = 0, last = samples.size();
    while (first < samples.size() && samples[first] == 0)
        ++first;
    while (last > first && samples[last - 1] == 0)
        --last;
    ASSERT_LT(first, last) << "the chime was silent";
    double seconds = double(last - first) / 2 / kRate;
    EXPECT_NEAR(seconds, 0.120, 0.003);
    int16_t peak = 0;
    for (size_t i = first; i < last; ++i)
        peak = std::max<int16_t>(peak, int16_t(std::abs(samples[i])));
    EXPECT_GT(peak, 32767 / 10);
    EXPECT_LT(peak, 32767 / 4) << "a notification stays soft";
    // Two notes, the second higher: more sign changes in its half.
    size_t middle = first + (last - first) / 2;
    EXPECT_GT(SignChanges(samples, middle, last), SignChanges(samples, first, middle) * 5 / 4);
}

TEST_F(NotificationSoundTest, WithoutASoundCardMessageBeepSucceedsSilently) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(MessageBeep(MB_ICONINFORMATION));
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

} // namespace
