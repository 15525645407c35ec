// Screen capture: the picture on the screen (the full-screen front buffer or
// the window's render target) written bottom row first as an uncompressed
// 24-bit BMP file.
#include "framework/window/capture.h"

#include "framework/shell_state.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef _WIN32
// A Windows program on Linux: its file names go through the stand-in's
// Windows-style name mapping.
#include <standin_files.h>
#define D3DFEOpenFile StandinOpenFile
#else
#define D3DFEOpenFile fopen
#endif

#define D3DFE_CAPTURE_NAMES 99 // Screen00 .. Screen98
#define D3DFE_FILE_HEADER_SIZE 14
#define D3DFE_INFO_HEADER_SIZE 40
#define D3DFE_CAPTURE_NAME_SIZE (D3DFE_CAPTURE_DIRECTORY_SIZE + 16)

int D3DFEFileExists(const char *name) {
    FILE *file = D3DFEOpenFile(name, "rb");
    if (!file)
        return 0;
    return fclose(file) == 0 ? 1 : 0;
}

static void D3DFEPutWord(BYTE *at, WORD value) {
    at[0] = (BYTE)value;
    at[1] = (BYTE)(value >> 8);
}

static void D3DFEPutDword(BYTE *at, DWORD value) {
    D3DFEPutWord(at, (WORD)value);
    D3DFEPutWord(at + 2, (WORD)(value >> 16));
}

static int D3DFECountBits(DWORD value) {
    int count = 0;
    for (; value; value >>= 1)
        count += (int)(value & 1);
    return count;
}

// A channel of `bits` bits moved to the top of a byte (low bits stay 0).
static BYTE D3DFEWidenChannel(DWORD value, int bits) {
    return (BYTE)(bits <= 8 ? value << (8 - bits) : value >> (bits - 8));
}

// One surface row as BMP pixel bytes (blue, green, red) plus zero padding.
static void D3DFEConvertRow(const BYTE *source, BYTE *row, DWORD width, DWORD rowLength,
                            const DDPIXELFORMAT &format) {
    DWORD bpp = format.dwRGBBitCount;
    BYTE *out = row;
    if (bpp == 16) {
        int r = D3DFECountBits(format.dwRBitMask);
        int g = D3DFECountBits(format.dwGBitMask);
        int b = D3DFECountBits(format.dwBBitMask);
        for (DWORD x = 0; x < width; x++) {
            DWORD p = (DWORD)source[2 * x] | ((DWORD)source[2 * x + 1] << 8);
            *out++ = D3DFEWidenChannel(p & format.dwBBitMask, b);
            *out++ = D3DFEWidenChannel((p & format.dwGBitMask) >> b, g);
            *out++ = D3DFEWidenChannel((p & format.dwRBitMask) >> (b + g), r);
        }
    } else if (bpp == 24) {
        memcpy(out, source, 3 * width);
        out += 3 * width;
    } else {
        for (DWORD x = 0; x < width; x++) {
            *out++ = source[4 * x];
            *out++ = source[4 * x + 1];
            *out++ = source[4 * x + 2];
        }
    }
    memset(out, 0, rowLength - 3 * width);
}

// Copies the locked surface's rows out; NULL (after its warning) on failure.
static BYTE *D3DFECopySurface(IDirectDrawSurface7 *surface, DWORD height, LONG *pitch) {
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (FAILED(surface->Lock(NULL, &desc, DDLOCK_WAIT, NULL))) {
        OutputDebugStringA("Kalvex *WARNING* : Lock() failed in D3DFEScreenCapture().\n");
        return NULL;
    }
    *pitch = desc.lPitch;
    BYTE *pixels = (BYTE *)malloc((size_t)desc.lPitch * height);
    if (pixels)
        memcpy(pixels, desc.lpSurface, (size_t)desc.lPitch * height);
    else
        OutputDebugStringA("Kalvex *WARNING* : Not enough memory for screen capture.\n");
    if (FAILED(surface->Unlock(NULL))) {
        OutputDebugStringA("Kalvex *WARNING* : Unlock() failed in D3DFEScreenCapture.\n");
        free(pixels);
        return NULL;
    }
    return pixels;
}

// The lowest free name; Screen00 again (with a warning) when all 99 exist.
static void D3DFECaptureName(const char *directory, char *name) {
    for (int n = 0; n < D3DFE_CAPTURE_NAMES; n++) {
        snprintf(name, D3DFE_CAPTURE_NAME_SIZE, "%sScreen%02d.bmp", directory, n);
        if (!D3DFEFileExists(name))
            return;
    }
    snprintf(name, D3DFE_CAPTURE_NAME_SIZE, "%sScreen00.bmp", directory);
    OutputDebugStringA("Kalvex *WARNING* : Overwriting Screen00.bmp\n");
}

// Logs the line `format` with the file name.
static void D3DFELogWithName(const char *format, const char *name) {
    ShellStateRecord &s = ShellState;
    snprintf(s.messageBuffer, sizeof(s.messageBuffer), format, name);
    OutputDebugStringA(s.messageBuffer);
}

// A failed write: the half-written file is closed and deleted.
static int D3DFEAbandonFile(FILE *file, const char *format, const char *name) {
    D3DFELogWithName(format, name);
    fclose(file);
    DeleteFileA(name);
    return 0;
}

static int D3DFEWriteBitmap(const char *name, const BYTE *pixels, LONG pitch, DWORD width,
                            DWORD height, const DDPIXELFORMAT &format) {
    DWORD rowLength = (3 * width + 3) & ~3u;
    DWORD imageSize = rowLength * height;

    D3DFELogWithName("Kalvex : Saving %s\n", name);
    FILE *file = D3DFEOpenFile(name, "wb");
    if (!file) {
        D3DFELogWithName("Kalvex *WARNING* : Unable to write %s.\n", name);
        return 0;
    }

    BYTE fileHeader[D3DFE_FILE_HEADER_SIZE] = {'B', 'M'};
    D3DFEPutDword(fileHeader + 2, D3DFE_FILE_HEADER_SIZE + D3DFE_INFO_HEADER_SIZE + imageSize);
    D3DFEPutDword(fileHeader + 10, D3DFE_FILE_HEADER_SIZE + D3DFE_INFO_HEADER_SIZE);
    if (fwrite(fileHeader, sizeof(fileHeader), 1, file) != 1)
        return D3DFEAbandonFile(
            file, "Kalvex *WARNING* : Error in writing BITMAPFILEHEADER in %s.\n", name);

    BYTE infoHeader[D3DFE_INFO_HEADER_SIZE] = {0};
    D3DFEPutDword(infoHeader, D3DFE_INFO_HEADER_SIZE);
    D3DFEPutDword(infoHeader + 4, width);
    D3DFEPutDword(infoHeader + 8, height);
    D3DFEPutWord(infoHeader + 12, 1);
    D3DFEPutWord(infoHeader + 14, 24);
    D3DFEPutDword(infoHeader + 20, imageSize);
    if (fwrite(infoHeader, sizeof(infoHeader), 1, file) != 1)
        return D3DFEAbandonFile(
            file, "Kalvex *WARNING* : Error in writing BITMAPINFOHEADER in %s.\n", name);

    BYTE *row = (BYTE *)malloc(rowLength ? rowLength : 1);
    if (!row)
        return D3DFEAbandonFile(file, "Kalvex *WARNING* : Error in writing %s.\n", name);
    for (DWORD y = height; y-- > 0;) {
        D3DFEConvertRow(pixels + (size_t)y * pitch, row, width, rowLength, format);
        if (fwrite(row, 1, rowLength, file) != rowLength) {
            free(row);
            return D3DFEAbandonFile(file, "Kalvex *WARNING* : Error in writing %s.\n", name);
        }
    }
    free(row);
    // Buffered bytes that cannot reach the disk leave a half-written file.
    if (fflush(file) != 0)
        return D3DFEAbandonFile(file, "Kalvex *WARNING* : Error in writing %s.\n", name);
    if (fclose(file) != 0)
        D3DFELogWithName("Kalvex *WARNING* : Error in closing %s.\n", name);
    return 1;
}

static int D3DFECapture(const char *directory) {
    ShellStateRecord &s = ShellState;
    // In full screen the front buffer shows the frame just presented; after a
    // Flip the back buffer holds an older one. A window's frame stays in its
    // off-screen render target.
    IDirectDrawSurface7 *surface = s.fullScreen == 1 ? s.primarySurface : s.backBuffer;
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (!surface || FAILED(surface->GetSurfaceDesc(&desc))) {
        OutputDebugStringA("Kalvex *WARNING* : GetSurfaceDesc() failed in D3DFEScreenCapture()\n");
        return 0;
    }
    DWORD bpp = desc.ddpfPixelFormat.dwRGBBitCount;
    if (bpp != 16 && bpp != 24 && bpp != 32) {
        OutputDebugStringA("Kalvex *WARNING* : Don't support screen capture for 8-bit surfaces.\n");
        return 0;
    }
    LONG pitch = 0;
    BYTE *pixels = D3DFECopySurface(surface, desc.dwHeight, &pitch);
    if (!pixels)
        return 0;
    char name[D3DFE_CAPTURE_NAME_SIZE];
    D3DFECaptureName(directory, name);
    int written =
        D3DFEWriteBitmap(name, pixels, pitch, desc.dwWidth, desc.dwHeight, desc.ddpfPixelFormat);
    free(pixels);
    if (!written)
        return 0;
    MessageBeep(MB_OK);
    OutputDebugStringA("Kalvex : Screen capture successful\n");
    return 1;
}

int D3DFEScreenCapture(const char *directory) {
    ShellState.notReady = 1;
    int result = D3DFECapture(directory);
    ShellState.notReady = 0;
    return result;
}
