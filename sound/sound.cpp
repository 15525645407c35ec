// Sound module: start-up, loading, playing and release.
#include "sound/sound.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Keeps the loaded sounds in one linked list inside g_DS, which every function here shares. DSInit
// fills in the winmm.dll pointers and the DirectSound object that DSLoadSound needs; loading
// appends a node with a new id, and DSPlaySound searches the list by that id, adding duplicates at
// the head when all copies are busy. DSRelease walks the same list to free it and returns g_DS to
// zero.
DSState g_DS;

// Looks up one function of winmm.dll into its pointer in g_DS.
template <typename Function> static void DSLookUpMmio(const char *name, Function *function) {
    // Through void(*)(), the type the compiler accepts as "any function".
    *function =
        reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(g_DS.hWinMM, name)));
    // A failed lookup is only logged; the null pointer stays in g_DS, where DSLoadSound tests it
    // before reading anything.
    if (!*function) {
        char line[96];
        snprintf(line, sizeof(line), "  GetProcAddress(g_DS.hWinMM, \"%s\") Failed\n", name);
        OutputDebugStringA(line);
    }
}

int DSInit(HWND window) {
    // Drops whatever pointers g_DS held without releasing them, so a second DSInit needs a
    // DSRelease before it.
    memset(&g_DS, 0, sizeof(g_DS));

    g_DS.hWinMM = LoadLibraryA("winmm.dll");
    if (!g_DS.hWinMM) {
        // Not fatal: DirectSound is still set up and DSInit can return 1, but DSLoadSound then
        // refuses every sound.
        OutputDebugStringA("LoadLibrary(\"winmm.dll\") failed\n");
    } else {
        DSLookUpMmio("mmioOpenA", &g_DS.mmioOpenA);
        DSLookUpMmio("mmioClose", &g_DS.mmioClose);
        DSLookUpMmio("mmioAscend", &g_DS.mmioAscend);
        DSLookUpMmio("mmioDescend", &g_DS.mmioDescend);
        DSLookUpMmio("mmioRead", &g_DS.mmioRead);
    }

    if (FAILED(DirectSoundCreate(NULL, &g_DS.directSound, NULL))) {
        g_DS.directSound = NULL;
        return 0;
    }
    // From here on a failure returns 0 with the DirectSound object still held in g_DS, for
    // DSRelease to let go.
    if (FAILED(g_DS.directSound->SetCooperativeLevel(window, DSSCL_NORMAL)))
        return 0;

    DSBUFFERDESC description;
    memset(&description, 0, sizeof(description)); // 3D algorithm GUID_NULL
    description.dwSize = sizeof(DSBUFFERDESC);
    description.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    if (FAILED(g_DS.directSound->CreateSoundBuffer(&description, &g_DS.primaryBuffer, NULL))) {
        g_DS.primaryBuffer = NULL;
        return 0;
    }
    return 1;
}

// A static buffer holding the wave, or NULL when DirectSound refuses it.
static IDirectSoundBuffer *DSCreateFilledBuffer(WAVEFORMATEX *format, void *data, uint32_t size) {
    DSBUFFERDESC description;
    memset(&description, 0, sizeof(description));
    description.dwSize = sizeof(DSBUFFERDESC);
    description.dwFlags = DSBCAPS_STATIC;
    description.dwBufferBytes = size;
    description.lpwfxFormat = format;
    IDirectSoundBuffer *buffer = NULL;
    if (FAILED(g_DS.directSound->CreateSoundBuffer(&description, &buffer, NULL)))
        return NULL;

    void *part1 = NULL, *part2 = NULL;
    DWORD bytes1 = 0, bytes2 = 0;
    if (FAILED(buffer->Lock(0, size, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER))) {
        buffer->Release();
        return NULL;
    }
    // The lock starts at offset 0 and spans the whole buffer, so the samples do not wrap into
    // part2; the smaller size bounds the copy.
    memcpy(part1, data, size < bytes1 ? size : bytes1);
    buffer->Unlock(part1, bytes1, part2, bytes2);
    return buffer;
}

// A buffer that cannot be made or filled takes no id and leaves no node, so
// ids stay 1, 2, 3 ... over the sounds that did load.
int DSLoadSound(const char *name, uint32_t *soundId) {
    if (!name || !soundId || !g_DS.directSound || !g_DS.hWinMM || !g_DS.mmioOpenA ||
        !g_DS.mmioClose || !g_DS.mmioAscend || !g_DS.mmioDescend || !g_DS.mmioRead)
        return 0;

    uint32_t size = 0;
    WAVEFORMATEX *format = NULL;
    void *data = NULL;
    if (!DSReadWave(name, &size, &format, &data)) {
        *soundId = 0;
        return 0;
    }

    // The node comes first, so running out of memory skips making a buffer that nothing would own.
    SoundBufferNode *node = (SoundBufferNode *)malloc(sizeof(SoundBufferNode));
    IDirectSoundBuffer *buffer = node ? DSCreateFilledBuffer(format, data, size) : NULL;
    // The samples have been copied into the DirectSound buffer or creation failed, so both blocks
    // are freed on either path.
    free(format);
    free(data);
    if (!buffer) {
        free(node);
        *soundId = 0;
        return 0;
    }

    // Counted only after success: with two sounds loaded, a failed load leaves 2 and the next good
    // one gets id 3. Duplicates do not count.
    g_DS.soundCount++;
    node->id = *soundId = g_DS.soundCount;
    node->buffer = buffer;
    node->next = NULL;
    // Pointing at the link rather than the node lets an empty list and a filled one be extended
    // alike.
    SoundBufferNode **last = &g_DS.buffers;
    while (*last)
        last = &(*last)->next;
    *last = node;
    return 1;
}

int DSPlaySound(uint32_t soundId, int loop) {
    if (!g_DS.buffers)
        return 0;
    DWORD playFlags = loop ? DSBPLAY_LOOPING : 0;

    // The first idle buffer from the head: recent duplicates before the
    // sound's first buffer.
    SoundBufferNode *busy = NULL;
    // With sounds 1 and 2 loaded and sound 1 duplicated twice, the ids run 1, 1, 1, 2, and the
    // third node is sound 1's first buffer.
    for (SoundBufferNode *node = g_DS.buffers; node; node = node->next) {
        if (node->id != soundId)
            continue;
        // Starts at 0 so that a status left unwritten reads as idle.
        DWORD status = 0;
        node->buffer->GetStatus(&status);
        if (!(status & DSBSTATUS_PLAYING))
            return SUCCEEDED(node->buffer->Play(0, 0, playFlags)) ? 1 : 0;
        busy = node;
    }
    if (!busy)
        return 0;

    // Every buffer of the sound is playing: one more copy shares its data.
    SoundBufferNode *node = (SoundBufferNode *)malloc(sizeof(SoundBufferNode));
    if (!node)
        return 0;
    node->buffer = NULL;
    // On failure the node is not yet linked, so freeing it leaves the list as it was.
    if (FAILED(g_DS.directSound->DuplicateSoundBuffer(busy->buffer, &node->buffer))) {
        free(node);
        return 0;
    }
    node->id = soundId;
    // Linked before Play, so the duplicate stays owned by the list even if it fails to start, and
    // later calls can reuse it once idle.
    node->next = g_DS.buffers;
    g_DS.buffers = node;
    return SUCCEEDED(node->buffer->Play(0, 0, playFlags)) ? 1 : 0;
}

int DSRelease() {
    SoundBufferNode *node = g_DS.buffers;
    while (node) {
        // Read before the node is freed, since its link is gone afterwards.
        SoundBufferNode *next = node->next;
        if (node->buffer)
            node->buffer->Release();
        free(node);
        node = next;
    }
    if (g_DS.primaryBuffer)
        g_DS.primaryBuffer->Release();
    if (g_DS.directSound)
        g_DS.directSound->Release();
    // Unloaded last; the memset below then clears the function pointers that led into it, and
    // makes a repeated DSRelease harmless.
    if (g_DS.hWinMM)
        FreeLibrary(g_DS.hWinMM);
    memset(&g_DS, 0, sizeof(g_DS));
    return 1;
}
