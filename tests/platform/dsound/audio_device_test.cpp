// DirectSound on SDL's real audio drivers: the disk driver records what the
// mixer plays; a driver that cannot be opened is a machine without a sound
// card; and whatever the host's ALSA says stays off the program's log.
#include "platform/testing/test_api.h"
#include "tests/support/scoped_environment.h"

#include <dsound.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

HWND const kWindow = reinterpret_cast<HWND>(uintptr_t(0x1234));

using test_support::ScopedEnvironment;

std::vector<char> ReadAll(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { platform::test::Reset(); }
};

TEST_F(AudioDeviceTest, TheDiskDriverRecordsALoopingBuffer) {
    const std::string recording =
        (std::filesystem::temp_directory_path() / ("dsound_disk_" + std::to_string(getpid())))
            .string();
    ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironment file("SDL_DISKAUDIOFILE", recording);

    IDirectSound *directSound = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &directSound, nullptr), DS_OK);
    ASSERT_EQ(directSound->SetCooperativeLevel(kWindow, DSSCL_NORMAL), DS_OK);
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    DSBUFFERDESC description = {sizeof(DSBUFFERDESC), DSBCAPS_STATIC, 64, 0, &format, {}};
    IDirectSoundBuffer *buffer = nullptr;
    ASSERT_EQ(directSound->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    void *part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(buffer->Lock(0, 0, &part1, &bytes1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    std::fill_n(static_cast<uint8_t *>(part1), bytes1, uint8_t(128 + 64)); // 16384
    ASSERT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // The driver writes in real time; wait for a few of its periods.
    for (int tries = 0; tries < 200 && ReadAll(recording).size() < 32768; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    buffer->Release();
    directSound->Release();

    std::vector<char> bytes = ReadAll(recording);
    std::remove(recording.c_str());
    ASSERT_GE(bytes.size(), 32768u);
    // Signed 16-bit little-endian frames of the device; after the start every
    // sample is the buffer's constant level.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    size_t first = 0;
    while (first < samples.size() && samples[first] == 0)
        ++first;
    ASSERT_LT(first, samples.size());
    for (size_t i = first; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 16384) << "at sample " << i;
}

TEST_F(AudioDeviceTest, WithoutADisplaySoundRunsOnTheDummyDriver) {
    // As in an unattended offscreen run: no display and no driver named.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_AUDIODRIVER");
    IDirectSound *directSound = nullptr;
    EXPECT_EQ(DirectSoundCreate(nullptr, &directSound, nullptr), DS_OK);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    if (directSound)
        directSound->Release();
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty())
        setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

TEST_F(AudioDeviceTest, ADriverThatCannotOpenIsNoSoundCard) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    IDirectSound *directSound = nullptr;
    EXPECT_EQ(DirectSoundCreate(nullptr, &directSound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(directSound, nullptr);
}

TEST_F(AudioDeviceTest, AlsaSaysNothingOnStandardError) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "alsa");
    const std::string captured =
        (std::filesystem::temp_directory_path() / ("dsound_stderr_" + std::to_string(getpid())))
            .string();
    std::fflush(stderr);
    int saved = dup(2);
    std::FILE *capture = std::fopen(captured.c_str(), "w");
    ASSERT_NE(capture, nullptr);
    dup2(fileno(capture), 2);

    // With or without a sound card: only the result differs.
    IDirectSound *directSound = nullptr;
    HRESULT result = DirectSoundCreate(nullptr, &directSound, nullptr);
    if (directSound)
        directSound->Release();

    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(capture);
    std::vector<char> written = ReadAll(captured);
    std::remove(captured.c_str());
    EXPECT_TRUE(result == DS_OK || result == DSERR_NODRIVER);
    // The program's own log line for a missing card (said once a run) is all
    // that may appear.
    const std::string text(written.begin(), written.end());
    if (result == DS_OK || text.empty())
        EXPECT_EQ(text, "");
    else
        EXPECT_EQ(text, "bobling: no sound device could be opened: sound is off\n");
}

} // namespace
