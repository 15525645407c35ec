// DirectSound through its COM surface: static buffers, locks, play status,
// duplicates, refused descriptions, and the machine without a sound card.
// The mixer is pulled by the test (8000 Hz mono), so output is exact.
#include "platform/dsound/testing.h"
#include "platform/testing/test_api.h"

#include <dsound.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace dstest = platform::dsound::test;

// Plays sounds through the DirectSound COM interfaces while the test itself pulls the mixed
// output, so results are compared sample by sample with no real device or timing involved. The
// fixture switches to manual output before it creates the DirectSound object, and releases that
// object before switching back. Filled takes bytes through create, lock and unlock to a ready
// buffer; the tests then play, stop or lock it and compare PullOutput and Status with exact
// values. Each pull moves playing buffers forward, so the order of calls matters. The window
// handle is a made-up number that only goes to SetCooperativeLevel.
HWND const kWindow = reinterpret_cast<HWND>(uintptr_t(0x1234));

// Derives the dependent fields so that a format is consistent in itself: three channels of 8 bits
// at 22050 Hz give a block of 3 bytes and 66150 bytes a second. A test that wants a bad format
// changes a field afterwards. The block size has to be set before the byte rate that uses it.
WAVEFORMATEX Format(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.nBlockAlign = WORD(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    format.wBitsPerSample = bits;
    return format;
}

// Stores the pointer to the format and not a copy, so the format must live until the buffer has
// been created. A primary buffer passes 0 bytes and no format.
DSBUFFERDESC Description(DWORD flags, DWORD bytes, WAVEFORMATEX *format) {
    DSBUFFERDESC description = {};
    description.dwSize = sizeof(DSBUFFERDESC);
    description.dwFlags = flags;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = format;
    return description;
}

DWORD Status(IDirectSoundBuffer *buffer) {
    // Starts as a value no test expects, so a GetStatus that wrote nothing could not pass for the
    // 0 of a stopped buffer.
    DWORD status = 0xFFFF;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return status;
}

class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::test::Reset();
        dstest::UseManualOutput(8000, 1);
        ASSERT_EQ(DirectSoundCreate(nullptr, &directSound_, nullptr), DS_OK);
        ASSERT_EQ(directSound_->SetCooperativeLevel(kWindow, DSSCL_NORMAL), DS_OK);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an assertion in SetUp has failed, and then there may
        // be no object to release.
        if (directSound_)
            directSound_->Release();
        dstest::UseAudioDevice();
    }

    // An 8-bit mono static buffer at the output rate, filled with `bytes`.
    IDirectSoundBuffer *Filled(const std::vector<uint8_t> &bytes) {
        WAVEFORMATEX format = Format(1, 8000, 8);
        DSBUFFERDESC description = Description(DSBCAPS_STATIC, DWORD(bytes.size()), &format);
        IDirectSoundBuffer *buffer = nullptr;
        EXPECT_EQ(directSound_->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
        void *part1 = nullptr, *part2 = nullptr;
        DWORD bytes1 = 0, bytes2 = 0;
        // With DSBLOCK_ENTIREBUFFER the size of 0 is ignored. A lock of the whole buffer from its
        // start does not wrap, so the second part must come back null and empty.
        EXPECT_EQ(buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER),
                  DS_OK);
        EXPECT_EQ(bytes1, bytes.size());
        EXPECT_EQ(part2, nullptr);
        EXPECT_EQ(bytes2, 0u);
        std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t *>(part1));
        EXPECT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
        return buffer;
    }

    IDirectSound *directSound_ = nullptr;
};

using Samples = std::vector<int16_t>;

TEST_F(DirectSoundTest, PlaysAStaticBufferOnceOrLooping) {
    // 8-bit samples are unsigned around 128 and come out as (value - 128) * 256: 0 gives -32768,
    // 64 gives -16384, 192 gives 16384 and 255 gives 32512.
    IDirectSoundBuffer *buffer = Filled({0, 64, 192, 255});
    EXPECT_EQ(Status(buffer), 0u);
    EXPECT_EQ(dstest::PullOutput(2), (Samples{0, 0})); // nothing plays yet

    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(buffer), DWORD(DSBSTATUS_PLAYING));
    EXPECT_EQ(dstest::PullOutput(6), (Samples{-32768, -16384, 16384, 32512, 0, 0}));
    EXPECT_EQ(Status(buffer), 0u); // a finished one-shot is not playing

    // The one-shot ran to its end, so this Play begins at the first sample again; after four
    // samples the loop returns to -32768.
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(buffer), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    EXPECT_EQ(dstest::PullOutput(6), (Samples{-32768, -16384, 16384, 32512, -32768, -16384}));
    EXPECT_EQ(buffer->Stop(), DS_OK);
    EXPECT_EQ(Status(buffer), 0u);
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(DirectSoundTest, DuplicatesShareTheDataAndPlayOverIt) {
    IDirectSoundBuffer *original = Filled({128, 160, 160, 128});
    IDirectSoundBuffer *duplicate = nullptr;
    ASSERT_EQ(directSound_->DuplicateSoundBuffer(original, &duplicate), DS_OK);
    EXPECT_EQ(Status(duplicate), 0u);

    ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(dstest::PullOutput(1), (Samples{0}));
    ASSERT_EQ(duplicate->Play(0, 0, 0), DS_OK);
    // The original is one sample ahead and still has 8192, 8192, 0 to play, while the duplicate
    // starts with 0, 8192, 8192, 0. Each output sample is the sum of the two.
    EXPECT_EQ(dstest::PullOutput(4), (Samples{8192 + 0, 8192 + 8192, 0 + 8192, 0}));

    // What is written through one buffer is heard through the other, also
    // after the first is gone.
    void *part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(original->Lock(1, 1, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    *static_cast<uint8_t *>(part1) = 255;
    ASSERT_EQ(original->Unlock(part1, bytes1, nullptr, 0), DS_OK);
    // The count reaches 0 although the duplicate is still in use: the two are separate objects and
    // only the sample data is shared.
    EXPECT_EQ(original->Release(), 0u);
    ASSERT_EQ(duplicate->Play(0, 0, 0), DS_OK);
    // The duplicate had finished, so it plays from the start: the untouched 128 gives 0, then the
    // 255 written through the original gives 32512.
    EXPECT_EQ(dstest::PullOutput(2), (Samples{0, 32512}));
    EXPECT_EQ(duplicate->Release(), 0u);
}

TEST_F(DirectSoundTest, LocksWrapAroundTheEndAndMustBeMatched) {
    IDirectSoundBuffer *buffer = Filled({1, 2, 3, 4});
    void *part1 = nullptr, *part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // Three bytes from offset 3 of a 4-byte buffer: one byte is left before the end, holding 4,
    // and the other two come from the start, where the first holds 1.
    ASSERT_EQ(buffer->Lock(3, 3, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 1u);
    EXPECT_EQ(bytes2, 2u);
    EXPECT_EQ(*static_cast<uint8_t *>(part1), 4);
    EXPECT_EQ(*static_cast<uint8_t *>(part2), 1);

    void *again = nullptr;
    DWORD againBytes = 0;
    // Only one lock may be open on a buffer at a time.
    EXPECT_EQ(buffer->Lock(0, 1, &again, &againBytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    // A wrong pointer or a size off by one is refused and leaves the lock open, which is why the
    // correct Unlock still succeeds afterwards and a repeated one finds nothing to unlock.
    EXPECT_EQ(buffer->Unlock(part2, bytes1, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(part1, bytes1 + 1, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
    EXPECT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DSERR_INVALIDCALL);
    // Offset 4 is the first one outside the buffer, and 5 bytes are more than it holds; a lock
    // wraps at the end but never covers a byte twice.
    EXPECT_EQ(buffer->Lock(4, 1, &part1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 5, &part1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    buffer->Release();

    DSBUFFERDESC primary = Description(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, nullptr);
    ASSERT_EQ(directSound_->CreateSoundBuffer(&primary, &buffer, nullptr), DS_OK);
    // The fixture asked for DSSCL_NORMAL, which does not allow writing to the primary buffer,
    // though playing it is accepted.
    EXPECT_EQ(buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER),
              DSERR_PRIOLEVELNEEDED);
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Starts out non-null so that the check for null proves the failed call cleared it.
    IDirectSoundBuffer *copy = buffer;
    EXPECT_EQ(directSound_->DuplicateSoundBuffer(buffer, &copy), DSERR_INVALIDCALL);
    EXPECT_EQ(copy, nullptr); // the primary buffer has no duplicates
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(DirectSoundTest, RefusesDescriptionsItCannotPlay) {
    // One refused description. The size field replaces dwSize, and withFormat set to false passes
    // a null format pointer.
    struct Case {
        const char *name;
        WAVEFORMATEX format;
        DWORD flags, bytes, size;
        bool withFormat;
        HRESULT expected;
    };
    WAVEFORMATEX pcm = Format(1, 22050, 8);
    // Each format departs from a playable one in a single respect. A block align of 2, for
    // instance, contradicts one channel of 8 bits, which needs 1.
    WAVEFORMATEX adpcm = pcm, threeChannels = Format(3, 22050, 8), bits24 = Format(1, 22050, 24),
                 badAlign = pcm, slow = Format(1, 50, 8), zeroChannels = pcm;
    adpcm.wFormatTag = 2;
    badAlign.nBlockAlign = 2;
    zeroChannels.nChannels = 0;
    const DWORD full = sizeof(DSBUFFERDESC);
    // The 24-bit case uses 102 bytes, a whole 34 blocks of 3, so its length cannot be the reason
    // for refusal. The size limits are tested one byte outside, at 3 and at DSBSIZE_MAX + 1.
    const Case cases[] = {
        {"not PCM", adpcm, DSBCAPS_STATIC, 100, full, true, DSERR_BADFORMAT},
        {"three channels", threeChannels, DSBCAPS_STATIC, 100, full, true, DSERR_BADFORMAT},
        {"24 bits", bits24, DSBCAPS_STATIC, 102, full, true, DSERR_BADFORMAT},
        {"block align", badAlign, DSBCAPS_STATIC, 100, full, true, DSERR_BADFORMAT},
        {"zero channels", zeroChannels, DSBCAPS_STATIC, 100, full, true, DSERR_BADFORMAT},
        {"50 Hz", slow, DSBCAPS_STATIC, 100, full, true, DSERR_BADFORMAT},
        {"below the smallest buffer", pcm, DSBCAPS_STATIC, 3, full, true, DSERR_INVALIDPARAM},
        {"above the largest buffer", pcm, DSBCAPS_STATIC, DSBSIZE_MAX + 1, full, true,
         DSERR_INVALIDPARAM},
        {"no format", pcm, DSBCAPS_STATIC, 100, full, false, DSERR_INVALIDPARAM},
        {"unknown size", pcm, DSBCAPS_STATIC, 100, 20, true, DSERR_INVALIDPARAM},
        {"primary with a size", pcm, DSBCAPS_PRIMARYBUFFER, 100, full, false, DSERR_INVALIDPARAM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A changeable copy, since the description takes a non-const pointer; it lives until the
        // creation call has returned.
        WAVEFORMATEX format = c.format;
        DSBUFFERDESC description = Description(c.flags, c.bytes, c.withFormat ? &format : nullptr);
        description.dwSize = c.size;
        // Never dereferenced; a refused creation has to replace it with null.
        IDirectSoundBuffer *buffer = reinterpret_cast<IDirectSoundBuffer *>(uintptr_t(1));
        EXPECT_EQ(directSound_->CreateSoundBuffer(&description, &buffer, nullptr), c.expected);
        EXPECT_EQ(buffer, nullptr);
    }
}

TEST(DirectSoundCreateTest, FailsWithoutASoundCardOrWhenTheFailureIsInjected) {
    platform::MachineProfile noCard;
    noCard.sound.audioDevice = false;
    platform::MachineProfile failing;
    // Makes DirectSoundCreate return the given error even though this profile has not had its
    // audio device taken away.
    failing.failures.push_back({"DirectSoundCreate", "", E_OUTOFMEMORY});
    const struct {
        const char *name;
        platform::MachineProfile profile;
        HRESULT expected;
    } cases[] = {{"no sound card", noCard, DSERR_NODRIVER}, {"injected", failing, E_OUTOFMEMORY}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::test::Reset();
        // The profile has to be in place before DirectSoundCreate, the call whose result it
        // decides.
        platform::test::UseProfile(c.profile);
        dstest::UseManualOutput(8000, 1);
        IDirectSound *directSound = reinterpret_cast<IDirectSound *>(uintptr_t(1));
        EXPECT_EQ(DirectSoundCreate(nullptr, &directSound, nullptr), c.expected);
        EXPECT_EQ(directSound, nullptr);
        // There is no fixture here to restore the output, so each pass does it.
        dstest::UseAudioDevice();
    }
}

} // namespace
