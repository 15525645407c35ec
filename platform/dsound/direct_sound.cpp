// The DirectSound object: one per DirectSoundCreate, with its own mixer on
// the audio device; it makes the primary buffer, static secondary buffers
// and duplicates that share their data.
#include "platform/dsound/sound_buffer.h"
#include "platform/machine/machine_profile.h"

#include <dsound.h>

#include <cstddef>
#include <new>

namespace platform::dsound {
namespace {

// DirectX 7 descriptions carry the 3D algorithm; older ones end before it.
bool KnownDescriptionSize(DWORD size) {
    return size == sizeof(DSBUFFERDESC) || size == offsetof(DSBUFFERDESC, guid3DAlgorithm);
}

// Holds a share of the engine and passes one to each secondary buffer it creates, so the engine
// outlives this object while such a buffer still holds its share.
class DirectSound final : public ComObject<IDirectSound> {
public:
    explicit DirectSound(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) {}

    // Clears *buffer before the remaining checks, so later failures leave it null. A primary
    // buffer is answered early, because the format and size checks after it apply to secondary
    // buffers only.
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER *buffer,
                              LPUNKNOWN outer) override {
        if (!buffer)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (outer)
            return DSERR_NOAGGREGATION;
        if (!description || !KnownDescriptionSize(description->dwSize))
            return DSERR_INVALIDPARAM;
        // Only a failure code stops the call; a success code is ignored and creation goes on.
        if (HRESULT injected = InjectedResult("IDirectSound::CreateSoundBuffer"); FAILED(injected))
            return injected;
        if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary buffer must come without size and format; giving either is an error.
            if (description->dwBufferBytes != 0 || description->lpwfxFormat)
                return DSERR_INVALIDPARAM;
            *buffer = new PrimaryBuffer;
            return DS_OK;
        }
        if (!description->lpwfxFormat)
            return DSERR_INVALIDPARAM;
        // Empty when the format cannot be played, which is reported apart from a missing format.
        std::optional<PcmFormat> format = PlayableFormat(*description->lpwfxFormat);
        if (!format)
            return DSERR_BADFORMAT;
        if (description->dwBufferBytes < DSBSIZE_MIN || description->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        auto data = std::make_shared<SoundData>();
        data->format = *format;
        // The size comes from the caller and may be very large, so running out of memory here
        // becomes an error code instead of an exception crossing the COM interface.
        try {
            data->bytes.assign(description->dwBufferBytes, 0);
        } catch (const std::bad_alloc &) {
            return DSERR_OUTOFMEMORY;
        }
        *buffer = new SecondaryBuffer(engine_, std::move(data));
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                 LPDIRECTSOUNDBUFFER *duplicate) override {
        if (!duplicate)
            return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        // The cast gives null both for a null original and for a buffer that is not secondary,
        // such as the primary; the next test tells them apart: DSERR_INVALIDPARAM for null,
        // DSERR_INVALIDCALL otherwise.
        auto *secondary = dynamic_cast<SecondaryBuffer *>(original);
        if (!secondary)
            return original ? DSERR_INVALIDCALL : DSERR_INVALIDPARAM;
        if (HRESULT injected = InjectedResult("IDirectSound::DuplicateSoundBuffer");
            FAILED(injected))
            return injected;
        *duplicate = secondary->Duplicate();
        return DS_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
        // Relies on the four levels being consecutive, from DSSCL_NORMAL (1) to DSSCL_WRITEPRIMARY
        // (4).
        if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
            return DSERR_INVALIDPARAM;
        // Neither window nor level is stored; a valid call changes nothing in this object.
        return InjectedResult("IDirectSound::SetCooperativeLevel");
    }

private:
    std::shared_ptr<Engine> engine_;
};

} // namespace
} // namespace platform::dsound

// Parameter errors come before the device is looked for. Once *directSound has been cleared,
// failures leave it null.
HRESULT WINAPI DirectSoundCreate(LPCGUID device, LPDIRECTSOUND *directSound, LPUNKNOWN outer) {
    using namespace platform;
    if (!directSound)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    if (HRESULT injected = InjectedResult("DirectSoundCreate"); FAILED(injected))
        return injected;
    // One device: the default, named by null or the null GUID.
    if (device && *device != GUID{})
        return DSERR_NODRIVER;
    // A profile without an audio device gives the same answer as a host where none can be opened
    // below.
    if (!CurrentProfile().sound.audioDevice)
        return DSERR_NODRIVER;
    // Each call makes an engine of its own, so two DirectSound objects do not share a mixer.
    std::shared_ptr<dsound::Engine> engine = dsound::CreateEngine();
    if (!engine)
        return DSERR_NODRIVER;
    *directSound = new dsound::DirectSound(std::move(engine));
    return DS_OK;
}
