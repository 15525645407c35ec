// Reading a RIFF WAVE (a resource of type "WAVE", or a file) with the
// multimedia-file functions of winmm.dll.
#include "sound/sound.h"

#include <stdlib.h>
#include <string.h>

// The largest "fmt " chunk: a WAVEFORMATEX followed by cbSize extra bytes.
static const DWORD DS_MAX_FORMAT_CHUNK = sizeof(WAVEFORMATEX) + 0xFFFF;

// PCM that a static DirectSound buffer plays: 8 or 16 bits, mono or stereo,
// whole sample frames, a rate DirectSound accepts.
static int DSWaveFormatPlayable(const WAVEFORMATEX *format) {
    if (format->wFormatTag != WAVE_FORMAT_PCM)
        return 0;
    if (format->nChannels != 1 && format->nChannels != 2)
        return 0;
    if (format->wBitsPerSample != 8 && format->wBitsPerSample != 16)
        return 0;
    if (format->nBlockAlign != format->nChannels * format->wBitsPerSample / 8)
        return 0;
    return format->nSamplesPerSec >= DSBFREQUENCY_MIN && format->nSamplesPerSec <= DSBFREQUENCY_MAX;
}

// Reads the format and data of the open RIFF file and closes it.
static int DSReadWaveChunks(HMMIO file, uint32_t *size, WAVEFORMATEX **format, void **data) {
    MMCKINFO riff;
    memset(&riff, 0, sizeof(riff));
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (g_DS.mmioDescend(file, &riff, NULL, MMIO_FINDRIFF) != MMSYSERR_NOERROR) {
        g_DS.mmioClose(file, 0);
        return 0;
    }

    MMCKINFO chunk;
    memset(&chunk, 0, sizeof(chunk));
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (g_DS.mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR ||
        chunk.cksize < 16 || chunk.cksize > DS_MAX_FORMAT_CHUNK) {
        g_DS.mmioClose(file, 0);
        return 0;
    }
    // At least a whole WAVEFORMATEX, so that a 16-byte PCM format gets cbSize 0.
    DWORD formatBytes = chunk.cksize < sizeof(WAVEFORMATEX) ? sizeof(WAVEFORMATEX) : chunk.cksize;
    WAVEFORMATEX *waveFormat = (WAVEFORMATEX *)calloc(1, formatBytes);
    if (!waveFormat ||
        g_DS.mmioRead(file, (HPSTR)waveFormat, (LONG)chunk.cksize) != (LONG)chunk.cksize ||
        !DSWaveFormatPlayable(waveFormat)) {
        g_DS.mmioClose(file, 0);
        free(waveFormat);
        return 0;
    }
    g_DS.mmioAscend(file, &chunk, 0);

    // A data chunk larger than any sound buffer cannot be played, so it is
    // refused before its size is allocated.
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (g_DS.mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR ||
        chunk.cksize == 0 || chunk.cksize > DSBSIZE_MAX) {
        g_DS.mmioClose(file, 0);
        free(waveFormat);
        return 0;
    }
    void *waveData = malloc(chunk.cksize);
    if (!waveData ||
        g_DS.mmioRead(file, (HPSTR)waveData, (LONG)chunk.cksize) != (LONG)chunk.cksize) {
        g_DS.mmioClose(file, 0);
        free(waveFormat);
        free(waveData);
        return 0;
    }

    g_DS.mmioClose(file, 0);
    *size = chunk.cksize;
    *format = waveFormat;
    *data = waveData;
    return 1;
}

int DSReadWave(const char *name, uint32_t *size, WAVEFORMATEX **format, void **data) {
    HMMIO file = NULL;
    HRSRC resource = FindResourceA(NULL, name, "WAVE");
    HGLOBAL loaded = resource ? LoadResource(NULL, resource) : NULL;
    void *bytes = loaded ? LockResource(loaded) : NULL;
    if (bytes) {
        // The resource's bytes, read in place as a memory file.
        MMIOINFO info;
        memset(&info, 0, sizeof(info));
        info.fccIOProc = FOURCC_MEM;
        info.pchBuffer = (HPSTR)bytes;
        info.cchBuffer = (LONG)SizeofResource(NULL, resource);
        file = g_DS.mmioOpenA(NULL, &info, MMIO_READWRITE);
    } else {
        file = g_DS.mmioOpenA((LPSTR)name, NULL, MMIO_READ);
    }
    if (!file)
        return 0;
    return DSReadWaveChunks(file, size, format, data);
}
