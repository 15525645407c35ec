/*
 * Implements both kinds of DirectSound buffer. The primary buffer holds no samples and gives fixed
 * answers, while a secondary buffer passes playing, stopping and status to its voice in the
 * engine's mixer. New samples take two steps: Lock hands out pointers into a private copy, and
 * Unlock has the mixer write that copy back. Duplicates share samples and engine, so a write
 * through one is heard in all, but each has its own voice and lock state.
 */
#include "platform/dsound/sound_buffer.h"
#include "platform/machine/machine_profile.h"

#include <algorithm>

namespace platform::dsound {

// ---------------------------------------------------------------- primary buffer

HRESULT PrimaryBuffer::GetStatus(LPDWORD status) {
    if (!status)
        return DSERR_INVALIDPARAM;
    *status = 0;
    return DS_OK;
}

// Writing the primary buffer needs the write-primary cooperative level,
// which the stand-in does not offer.
HRESULT PrimaryBuffer::Lock(DWORD, DWORD, LPVOID *, LPDWORD, LPVOID *, LPDWORD, DWORD) {
    return DSERR_PRIOLEVELNEEDED;
}

HRESULT PrimaryBuffer::Play(DWORD reserved1, DWORD priority, DWORD flags) {
    if (reserved1 != 0 || priority != 0 || !(flags & DSBPLAY_LOOPING))
        return DSERR_INVALIDPARAM;
    return DS_OK; // the mixer's output always runs
}

// ---------------------------------------------------------------- secondary buffers

SecondaryBuffer::SecondaryBuffer(std::shared_ptr<Engine> engine, std::shared_ptr<SoundData> data)
    : engine_(std::move(engine)), data_(std::move(data)), voice_(engine_->mixer.AddVoice(data_)) {}

SecondaryBuffer::~SecondaryBuffer() {
    // The engine is still held here, since members are released only after this body; the samples
    // live on while a duplicate holds them.
    engine_->mixer.RemoveVoice(voice_);
}

SecondaryBuffer *SecondaryBuffer::Duplicate() const {
    return new SecondaryBuffer(engine_, data_);
}

HRESULT SecondaryBuffer::GetStatus(LPDWORD status) {
    if (!status)
        return DSERR_INVALIDPARAM;
    *status = 0;
    // The mixer keeps the looping flag after a stop, so it is reported only while the voice plays.
    if (engine_->mixer.IsPlaying(voice_))
        *status = DSBSTATUS_PLAYING | (engine_->mixer.IsLooping(voice_) ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT SecondaryBuffer::Lock(DWORD offset, DWORD bytes, LPVOID *audioPointer1, LPDWORD audioBytes1,
                              LPVOID *audioPointer2, LPDWORD audioBytes2, DWORD flags) {
    if (!audioPointer1 || !audioBytes1)
        return DSERR_INVALIDPARAM;
    *audioPointer1 = nullptr;
    *audioBytes1 = 0;
    if (audioPointer2)
        *audioPointer2 = nullptr;
    if (audioBytes2)
        *audioBytes2 = 0;
    // Comes after the outputs are cleared and before any lock state changes, so a failure here
    // leaves null pointers and no open lock.
    if (HRESULT injected = InjectedResult("IDirectSoundBuffer::Lock"); FAILED(injected))
        return injected;
    if (locked_)
        return DSERR_INVALIDCALL;
    const DWORD size = DWORD(data_->bytes.size());
    if (flags & DSBLOCK_FROMWRITECURSOR)
        return DSERR_UNSUPPORTED; // static buffers are written whole or by offset
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    }
    // Also ensures that size - offset below is at least 1.
    if (bytes == 0 || bytes > size || offset >= size)
        return DSERR_INVALIDPARAM;
    // The whole buffer is copied, so bytes the program leaves untouched inside its region are
    // written back unchanged.
    lockedCopy_ = data_->bytes;
    locked_ = true;
    lockedOffset_ = offset;
    // A region running past the end continues at the start.
    lockedBytes1_ = std::min(bytes, size - offset);
    // With 1000 bytes, offset 900 and 300 asked for, the first part is 100 bytes and the second
    // 200 from the start. A caller without both second outputs gets just the 100.
    lockedBytes2_ = (audioPointer2 && audioBytes2) ? bytes - lockedBytes1_ : 0;
    *audioPointer1 = lockedCopy_.data() + offset;
    *audioBytes1 = lockedBytes1_;
    if (lockedBytes2_ > 0) {
        *audioPointer2 = lockedCopy_.data();
        *audioBytes2 = lockedBytes2_;
    }
    return DS_OK;
}

HRESULT SecondaryBuffer::Unlock(LPVOID audioPointer1, DWORD audioBytes1, LPVOID audioPointer2,
                                DWORD audioBytes2) {
    if (!locked_)
        return DSERR_INVALIDCALL;
    // The pointer must be the one Lock gave, but the count may be smaller: only that many bytes
    // are committed. A refusal leaves the lock open, so Unlock can be called again.
    if (audioPointer1 != lockedCopy_.data() + lockedOffset_ || audioBytes1 > lockedBytes1_)
        return DSERR_INVALIDPARAM;
    if (audioPointer2 && (audioPointer2 != lockedCopy_.data() || audioBytes2 > lockedBytes2_))
        return DSERR_INVALIDPARAM;
    engine_->mixer.Write(voice_, lockedOffset_, lockedCopy_.data() + lockedOffset_, audioBytes1);
    if (audioPointer2)
        engine_->mixer.Write(voice_, 0, lockedCopy_.data(), audioBytes2);
    locked_ = false;
    // Swapping with an empty vector frees the memory, which clear() need not do; the pointers from
    // Lock end here.
    std::vector<uint8_t>().swap(lockedCopy_);
    return DS_OK;
}

HRESULT SecondaryBuffer::Play(DWORD reserved1, DWORD priority, DWORD flags) {
    if (reserved1 != 0 || priority != 0)
        return DSERR_INVALIDPARAM;
    // Flags other than looping are ignored.
    engine_->mixer.Play(voice_, (flags & DSBPLAY_LOOPING) != 0);
    return DS_OK;
}

HRESULT SecondaryBuffer::Stop() {
    // The position stays where it is, and stopping a stopped voice succeeds too.
    engine_->mixer.Stop(voice_);
    return DS_OK;
}

} // namespace platform::dsound
