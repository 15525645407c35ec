// DirectSound buffers: the primary buffer, which is only held in the normal
// cooperative level, and static secondary buffers, each a voice of the mixer.
#pragma once

#include "platform/dsound/com_object.h"
#include "platform/dsound/engine.h"

#include <dsound.h>

#include <memory>
#include <vector>

namespace platform::dsound {

class PrimaryBuffer final : public ComObject<IDirectSoundBuffer> {
public:
    HRESULT GetStatus(LPDWORD status) override;
    HRESULT Lock(DWORD, DWORD, LPVOID *, LPDWORD, LPVOID *, LPDWORD, DWORD) override;
    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
    HRESULT Stop() override { return DS_OK; }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }
};

class SecondaryBuffer final : public ComObject<IDirectSoundBuffer> {
public:
    SecondaryBuffer(std::shared_ptr<Engine> engine, std::shared_ptr<SoundData> data);

    // A new buffer playing the same data, stopped at its start.
    SecondaryBuffer *Duplicate() const;

    HRESULT GetStatus(LPDWORD status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID *audioPointer1, LPDWORD audioBytes1,
                 LPVOID *audioPointer2, LPDWORD audioBytes2, DWORD flags) override;
    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID audioPointer1, DWORD audioBytes1, LPVOID audioPointer2,
                   DWORD audioBytes2) override;

private:
    ~SecondaryBuffer() override;

    std::shared_ptr<Engine> engine_;
    std::shared_ptr<SoundData> data_;
    Mixer::VoiceId voice_;
    // While locked, the program writes into this copy; Unlock hands it to the
    // mixer, so the audio thread never reads half-written memory.
    std::vector<uint8_t> lockedCopy_;
    bool locked_ = false;
    DWORD lockedOffset_ = 0, lockedBytes1_ = 0, lockedBytes2_ = 0;
};

} // namespace platform::dsound
