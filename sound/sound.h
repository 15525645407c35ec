// Sound effects: wave resources (or files) loaded into static DirectSound
// buffers and played by id, once or looping; a sound that is still playing
// plays again through a duplicate buffer.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <stdint.h>

// One DirectSound buffer of a sound: its first buffer or a duplicate.
struct SoundBufferNode {
    uint32_t id; // the sound it plays
    IDirectSoundBuffer *buffer;
    SoundBufferNode *next;
};

// The sound module's state; all zero before DSInit and after DSRelease.
struct DSState {
    uint32_t soundCount; // sounds loaded; the id of the latest one
    IDirectSound *directSound;
    IDirectSoundBuffer *primaryBuffer; // created by DSInit and only held
    HMODULE hWinMM;                    // winmm.dll, loaded at run time
    // The multimedia-file functions of winmm.dll; null when missing.
    decltype(&::mmioOpenA) mmioOpenA;
    decltype(&::mmioClose) mmioClose;
    decltype(&::mmioAscend) mmioAscend;
    decltype(&::mmioDescend) mmioDescend;
    decltype(&::mmioRead) mmioRead;
    SoundBufferNode *buffers; // first buffers appended, duplicates at the head
};

extern DSState g_DS;

// Loads winmm.dll and makes DirectSound and its primary buffer; 1 when ready.
int DSInit(HWND window);
// Reads a wave into a new static buffer: 1 with *soundId = the new id (1, 2,
// 3 ...); 0 with *soundId = 0 when the wave cannot be loaded, untouched when an
// argument is null or the multimedia functions are not available.
int DSLoadSound(const char *name, uint32_t *soundId);
// Starts the sound on an idle buffer, else on a new duplicate; 1 when started.
int DSPlaySound(uint32_t soundId, int loop);
// Releases every buffer, DirectSound and winmm.dll; works from any state.
int DSRelease();

// Internal to DSLoadSound: reads the WAVE resource `name`, else the wave file
// `name`. On 1 the caller owns *format and *data (free them with free).
int DSReadWave(const char *name, uint32_t *size, WAVEFORMATEX **format, void **data);
