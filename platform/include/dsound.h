// The DirectSound surface of the Linux stand-in: what the sound module uses,
// with the names, values and signatures of the DirectX 7 SDK.
#pragma once

#include <windows.h>
#include <mmsystem.h>

// Declared ahead of the pointer typedefs because the interfaces refer to each other's pointers
// before their bodies appear.
struct IDirectSound;
struct IDirectSoundBuffer;
typedef struct IDirectSound *LPDIRECTSOUND;
typedef struct IDirectSoundBuffer *LPDIRECTSOUNDBUFFER;

// ---------------------------------------------------------------- results
#define _FACDS 0x878
#define MAKE_DSHRESULT(code) MAKE_HRESULT(1, _FACDS, code)

#define DS_OK S_OK
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL MAKE_DSHRESULT(50)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED MAKE_DSHRESULT(70)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT MAKE_DSHRESULT(100)
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER MAKE_DSHRESULT(120)
#define DSERR_NOAGGREGATION ((HRESULT)0x80040110L) // CLASS_E_NOAGGREGATION

// ---------------------------------------------------------------- flags
#define DSSCL_NORMAL 0x00000001
// The levels are consecutive numbers, not bits: 3 is DSSCL_EXCLUSIVE, not normal plus priority.
// Compare them with ==.
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_CTRL3D 0x00000010

#define DSBPLAY_LOOPING 0x00000001

#define DSBSTATUS_PLAYING 0x00000001
// Reported together with DSBSTATUS_PLAYING, so test the bits with & rather than comparing the
// whole status.
#define DSBSTATUS_LOOPING 0x00000004

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 100000

// ---------------------------------------------------------------- records
typedef struct _DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    // Zero for a primary buffer, whose format pointer is null as well; its format is set in a
    // separate step. For other buffers the size lies between DSBSIZE_MIN and DSBSIZE_MAX.
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
} DSBUFFERDESC, *LPDSBUFFERDESC;
typedef const DSBUFFERDESC *LPCDSBUFFERDESC;

// ---------------------------------------------------------------- interfaces
struct IDirectSound : IUnknown {
    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER *buffer,
                                      LPUNKNOWN outer) = 0;
    // The duplicate shares the original's sample memory but plays on its own, so one sound can
    // overlap itself. Writing through either buffer changes both.
    virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                         LPDIRECTSOUNDBUFFER *duplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

protected:
    ~IDirectSound() = default;
};

struct IDirectSoundBuffer : IUnknown {
    virtual HRESULT GetStatus(LPDWORD status) = 0;
    // The buffer is circular, so a range that passes the end comes back in two parts. In a
    // 1000-byte buffer, offset 900 with 300 bytes yields 100 bytes at 900 and 200 bytes at the
    // start. The second pointer is null when nothing wraps.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID *audioPointer1, LPDWORD audioBytes1,
                         LPVOID *audioPointer2, LPDWORD audioBytes2, DWORD flags) = 0;
    virtual HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    // Takes the two pointers Lock returned, with the byte counts really written to each.
    virtual HRESULT Unlock(LPVOID audioPointer1, DWORD audioBytes1, LPVOID audioPointer2,
                           DWORD audioBytes2) = 0;

protected:
    ~IDirectSoundBuffer() = default;
};

// ---------------------------------------------------------------- functions of dsound.dll
#ifdef __cplusplus
extern "C" {
#endif

// The caller sets the cooperative level on the new object before playing buffers. A null device
// selects the default one.
HRESULT WINAPI DirectSoundCreate(LPCGUID device, LPDIRECTSOUND *directSound, LPUNKNOWN outer);

#ifdef __cplusplus
}
#endif
