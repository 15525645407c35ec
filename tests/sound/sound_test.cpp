// The sound module's life: start-up with and without winmm and a sound card,
// loading in order, playing once and looping with duplicates, and release.
#include "sound_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace sound_test {
namespace {

// 8-bit mono at the output rate: four samples heard as -16384, 16384, 0, 8192.
const std::string kShort = MonoWave8(8000, "\x40\xC0\x80\xA0"s);

// Compares the whole structure bytewise, so a field that DSRelease forgets to clear is caught even
// if it is added later.
bool StateIsZero() {
    static const DSState zero = {};
    return std::memcmp(&g_DS, &zero, sizeof(DSState)) == 0;
}

// Zero means the buffer is idle; a playing one-shot has only the playing bit, and a loop has the
// looping bit as well.
DWORD Status(SoundBufferNode *node) {
    DWORD status = 0;
    node->buffer->GetStatus(&status);
    return status;
}

TEST_F(SoundTest, LoadsSoundsInOrderAndPlaysThemSampleExactly) {
    AddWave("SND_FIRST", kShort);
    AddWave("SND_SECOND", MonoWave8(8000, "\xFF\xFF\x00\x00"s));
    ASSERT_EQ(DSInit(kWindow), 1);
    EXPECT_EQ(Log(), "");
    ASSERT_NE(g_DS.primaryBuffer, nullptr);

    uint32_t first = 0, second = 0;
    ASSERT_EQ(DSLoadSound("SND_FIRST", &first), 1);
    ASSERT_EQ(DSLoadSound("snd_second", &second), 1); // resource names ignore case
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(g_DS.soundCount, 2u);
    // Loaded sounds are appended at the tail, so the list follows load order. Duplicates, by
    // contrast, go in at the head.
    EXPECT_EQ(ListIds(), (std::vector<uint32_t>{1, 2}));

    // Output advances only in Pull, so both sounds start on the same frame. An 8-bit sample s is
    // heard as (s - 128) * 256: 0xFF gives 32512 and 0x00 gives -32768. In the second frame 32512
    // + 16384 = 48896 is clamped to 32767.
    EXPECT_EQ(DSPlaySound(second, 0), 1);
    EXPECT_EQ(DSPlaySound(first, 0), 1);
    // Summed with saturation.
    EXPECT_EQ(Pull(5), (Samples{32512 - 16384, 32767, -32768, -32768 + 8192, 0}));
}

TEST_F(SoundTest, ABusyOneShotPlaysThroughADuplicateThatIsReusedFirst) {
    AddWave("SND_CALL", kShort);
    ASSERT_EQ(DSInit(kWindow), 1);
    uint32_t call = 0;
    ASSERT_EQ(DSLoadSound("SND_CALL", &call), 1);
    // Taken before any duplicate exists, because the head of the list changes once one is made.
    SoundBufferNode *original = g_DS.buffers;

    ASSERT_EQ(DSPlaySound(call, 0), 1);
    // Pulling a single frame leaves the original busy at its second sample, so the duplicate runs
    // one sample behind it in the sums below.
    EXPECT_EQ(Pull(1), (Samples{-16384}));
    ASSERT_EQ(DSPlaySound(call, 0), 1); // still playing: a duplicate at the head
    EXPECT_EQ(ListIds(), (std::vector<uint32_t>{call, call}));
    SoundBufferNode *duplicate = g_DS.buffers;
    EXPECT_NE(duplicate, original);
    EXPECT_EQ(duplicate->next, original);
    // Each sum is the original plus the duplicate. The original runs out after three frames and
    // the duplicate after four, so the fifth is silent and both are idle again.
    EXPECT_EQ(Pull(5), (Samples{16384 - 16384, 0 + 16384, 8192 + 0, 8192, 0}));
    EXPECT_EQ(Status(original), 0u);
    EXPECT_EQ(Status(duplicate), 0u);

    // Both idle: the duplicate is met first and plays; the list stays.
    ASSERT_EQ(DSPlaySound(call, 0), 1);
    // The status changes in DSPlaySound itself; no output has to be pulled first.
    EXPECT_EQ(Status(duplicate), DWORD(DSBSTATUS_PLAYING));
    EXPECT_EQ(Status(original), 0u);
    EXPECT_EQ(ListIds().size(), 2u);
}

TEST_F(SoundTest, ALoopingSoundAskedForAgainStartsASecondLoopingCopy) {
    AddWave("SND_WATER", kShort);
    ASSERT_EQ(DSInit(kWindow), 1);
    uint32_t water = 0;
    ASSERT_EQ(DSLoadSound("SND_WATER", &water), 1);

    ASSERT_EQ(DSPlaySound(water, 1), 1);
    // Six frames of a four-sample wave wrap once without a gap and leave the loop at its third
    // sample, from which the sums below continue.
    EXPECT_EQ(Pull(6), (Samples{-16384, 16384, 0, 8192, -16384, 16384}));
    EXPECT_EQ(Status(g_DS.buffers), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));

    ASSERT_EQ(DSPlaySound(water, 1), 1);
    EXPECT_EQ(ListIds().size(), 2u);
    // The copy starts at the beginning while the first is at its third sample.
    EXPECT_EQ(Pull(4), (Samples{0 - 16384, 8192 + 16384, -16384 + 0, 16384 + 8192}));
    EXPECT_EQ(Status(g_DS.buffers), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    EXPECT_EQ(Status(g_DS.buffers->next), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
}

TEST_F(SoundTest, IdsThatNoSoundHasPlayNothing) {
    AddWave("SND_CALL", kShort);
    ASSERT_EQ(DSInit(kWindow), 1);
    EXPECT_EQ(DSPlaySound(1, 0), 0); // nothing loaded yet
    uint32_t call = 0;
    ASSERT_EQ(DSLoadSound("SND_CALL", &call), 1);
    // Ids start at 1, so 0 and 2 are the nearest values on either side of the only sound. A
    // refused play must add no node and make no output.
    EXPECT_EQ(DSPlaySound(0, 0), 0);
    EXPECT_EQ(DSPlaySound(2, 1), 0);
    EXPECT_EQ(ListIds().size(), 1u);
    EXPECT_EQ(Pull(2), (Samples{0, 0}));
}

TEST_F(SoundTest, ADuplicateThatCannotBeMadeLeavesTheSoundUnplayed) {
    AddWave("SND_CALL", kShort);
    platform::MachineProfile profile;
    profile.failures.push_back({"IDirectSound::DuplicateSoundBuffer", "", DSERR_OUTOFMEMORY});
    UseProfile(profile);
    ASSERT_EQ(DSInit(kWindow), 1);
    uint32_t call = 0;
    ASSERT_EQ(DSLoadSound("SND_CALL", &call), 1);
    // The first play uses the idle original and needs no duplicate. The second finds it busy, and
    // with duplication failing it must return 0 without leaving a node behind.
    ASSERT_EQ(DSPlaySound(call, 0), 1);
    EXPECT_EQ(DSPlaySound(call, 0), 0);
    EXPECT_EQ(ListIds().size(), 1u);
}

TEST_F(SoundTest, AWaveFileIsLoadedWhenNoResourceHasTheName) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time from sharing a file.
    fs::path file = fs::temp_directory_path() / ("sound_test_" + std::to_string(getpid()) + ".wav");
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before it is loaded.
    std::ofstream(file, std::ios::binary) << kShort;
    ASSERT_EQ(DSInit(kWindow), 1);

    uint32_t id = 0;
    EXPECT_EQ(DSLoadSound(file.string().c_str(), &id), 1);
    EXPECT_EQ(id, 1u);
    fs::remove(file);
    id = 77;
    EXPECT_EQ(DSLoadSound(file.string().c_str(), &id), 0); // neither resource nor file
    EXPECT_EQ(id, 0u);
    // The file is gone by now, so this shows that the sound plays from its buffer and does not go
    // back to the file.
    ASSERT_EQ(DSPlaySound(1, 0), 1);
    EXPECT_EQ(Pull(1), (Samples{-16384}));
}

TEST_F(SoundTest, MissingWinmmLeavesDSInitWorkingButRefusesEveryLoad) {
    platform::MachineProfile noLibrary;
    noLibrary.missingModules = {"winmm.dll"};
    platform::MachineProfile twoMissing;
    // The expected log names mmioAscend first although it is listed second here: messages follow
    // the module's lookup order, not the profile's.
    twoMissing.missingProcedures = {"winmm.dll!mmioRead", "winmm.dll!mmioAscend"};
    const struct {
        const char *name;
        platform::MachineProfile profile;
        const char *log;
    } cases[] = {
        {"no winmm.dll", noLibrary, "LoadLibrary(\"winmm.dll\") failed\n"},
        {"two functions missing", twoMissing,
         "  GetProcAddress(g_DS.hWinMM, \"mmioAscend\") Failed\n"
         "  GetProcAddress(g_DS.hWinMM, \"mmioRead\") Failed\n"},
    };
    AddWave("SND_CALL", kShort);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UseProfile(c.profile);
        EXPECT_EQ(DSInit(kWindow), 1);
        EXPECT_EQ(Log(), c.log);
        uint32_t id = 77;
        EXPECT_EQ(DSLoadSound("SND_CALL", &id), 0);
        // The marker 77 survives because the load is refused before the id is written. A load that
        // is attempted and fails sets the id to 0 instead.
        EXPECT_EQ(id, 77u);
        EXPECT_EQ(g_DS.buffers, nullptr);
        EXPECT_EQ(DSRelease(), 1);
        EXPECT_TRUE(StateIsZero());
    }
}

TEST_F(SoundTest, DSInitFailsQuietlyWithoutASoundDeviceAndReleasesWhatItMade) {
    platform::MachineProfile noCard;
    noCard.sound.audioDevice = false;
    platform::MachineProfile levelFails;
    levelFails.failures.push_back({"IDirectSound::SetCooperativeLevel", "", DSERR_GENERIC});
    platform::MachineProfile primaryFails;
    primaryFails.failures.push_back({"IDirectSound::CreateSoundBuffer", "", DSERR_OUTOFMEMORY});
    const struct {
        const char *name;
        platform::MachineProfile profile;
        bool directSoundMade;
    } cases[] = {{"no sound card", noCard, false},
                 {"cooperative level", levelFails, true},
                 {"primary buffer", primaryFails, true}};
    AddWave("SND_CALL", kShort);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UseProfile(c.profile);
        EXPECT_EQ(DSInit(kWindow), 0);
        EXPECT_EQ(Log(), "");
        // When a later step fails, the DirectSound object already created stays in g_DS, so
        // DSRelease is still needed after a failed DSInit.
        EXPECT_EQ(g_DS.directSound != nullptr, c.directSoundMade);
        EXPECT_EQ(g_DS.primaryBuffer, nullptr);
        if (!c.directSoundMade) {
            // Nothing to load into: refused like a load without winmm.
            uint32_t id = 77;
            EXPECT_EQ(DSLoadSound("SND_CALL", &id), 0);
            EXPECT_EQ(id, 77u);
            EXPECT_EQ(DSPlaySound(1, 1), 0);
        }
        EXPECT_EQ(DSRelease(), 1);
        EXPECT_TRUE(StateIsZero());
    }
}

TEST_F(SoundTest, DSReleaseWithoutDSInitDoesNothing) {
    // Holds whatever test ran before, since the fixture's TearDown calls DSRelease.
    ASSERT_TRUE(StateIsZero());
    EXPECT_EQ(DSRelease(), 1);
    EXPECT_TRUE(StateIsZero());
    EXPECT_EQ(Log(), "");
    uint32_t id = 77;
    EXPECT_EQ(DSLoadSound("SND_CALL", &id), 0);
    EXPECT_EQ(id, 77u);
}

TEST_F(SoundTest, ABufferThatCannotBeMadeOrFilledTakesNoIdAndLeavesNoNode) {
    platform::MachineProfile createFails;
    // The primary buffer is the first CreateSoundBuffer; the wave's is the second.
    createFails.failures.push_back(
        {"IDirectSound::CreateSoundBuffer", "", DSERR_OUTOFMEMORY, 1, 1});
    platform::MachineProfile lockFails;
    // Fails the first Lock only, so that SND_GOOD can load later under the same DSInit.
    lockFails.failures.push_back({"IDirectSoundBuffer::Lock", "", DSERR_INVALIDCALL, 0, 1});
    // The last case needs no injected failure: its two bytes are below DirectSound's four-byte
    // minimum buffer size, which kShort just meets.
    const struct {
        const char *name;
        platform::MachineProfile profile;
        std::string wave;
    } cases[] = {
        {"CreateSoundBuffer fails", createFails, kShort},
        {"Lock fails", lockFails, kShort},
        {"smaller than any buffer", {}, MonoWave8(8000, "\x10\x20"s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UseProfile(c.profile);
        // The case's name doubles as its resource name. Resources stay installed across
        // UseProfile, so SND_GOOD is added again each round with identical bytes.
        AddWave(c.name, c.wave);
        AddWave("SND_GOOD", kShort);
        ASSERT_EQ(DSInit(kWindow), 1);
        uint32_t id = 77;
        EXPECT_EQ(DSLoadSound(c.name, &id), 0);
        // The id is 0, not 77, because this load was attempted. The sound count must not move
        // either, or the next sound would become 2.
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(g_DS.soundCount, 0u);
        EXPECT_EQ(g_DS.buffers, nullptr);
        // The next sound that loads is still sound 1.
        EXPECT_EQ(DSLoadSound("SND_GOOD", &id), 1);
        EXPECT_EQ(id, 1u);
        EXPECT_EQ(DSRelease(), 1);
    }
}

} // namespace
} // namespace sound_test
