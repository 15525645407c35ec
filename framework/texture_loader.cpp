// Loading a bitmap into a texture: the bitmap is converted on the processor
// into a system-memory surface of the chosen format and handed to the device
// with Load, into a texture surface kept in the framework's texture table.
#include "framework/enumeration.h"
#include "framework/shell_state.h"
#include "framework/texture_formats.h"

#include <stdio.h>
#include <string.h>

namespace {

// Where a bitmap came from, for the log.
enum BitmapOrigin { ORIGIN_RESOURCE, ORIGIN_FILE };

// A loaded bitmap and what GetObjectA tells of it.
struct LoadedBitmap {
    HBITMAP handle;
    BITMAP info;
};

// Shifts of one channel: the 8-bit value is cut to the format's bits and
// moved to the place of its mask.
struct ChannelShift {
    int right;
    int left;
};

struct PixelShifts {
    ChannelShift red, green, blue, alpha;
};

// The bitmap as a program resource, else as a file.
HBITMAP LoadBitmapNamed(const char *name, BitmapOrigin *origin) {
    HANDLE image =
        LoadImageA(GetModuleHandleA(NULL), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    *origin = ORIGIN_RESOURCE;
    if (!image) {
        image = LoadImageA(NULL, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE);
        *origin = ORIGIN_FILE;
    }
    return static_cast<HBITMAP>(image);
}

// A bitmap that LoadImageA refuses although its file opens is damaged or of
// another kind: say so rather than calling it missing.
int FileExists(const char *name) {
    FILE *file = fopen(name, "rb");
    if (!file)
        return 0;
    fclose(file);
    return 1;
}

void LogUnreadable(const char *name) {
    char line[D3DFE_MESSAGE_BUFFER_SIZE];
    snprintf(line, sizeof(line), "Kalvex *WARNING* : Bitmap %s is not a readable 24-bit bitmap.\n",
             name);
    OutputDebugStringA(line);
}

// Logs why a bitmap could not be loaded; format is the missing-file line.
void LogNotLoaded(const char *format, const char *name) {
    if (FileExists(name)) {
        LogUnreadable(name);
        return;
    }
    snprintf(ShellState.messageBuffer, sizeof(ShellState.messageBuffer), format, name);
    OutputDebugStringA(ShellState.messageBuffer);
}

void DeleteBitmap(LoadedBitmap *bitmap) {
    if (bitmap->handle)
        DeleteObject(bitmap->handle);
    bitmap->handle = NULL;
}

// The conversion reads three bytes per pixel from rows bmWidthBytes apart:
// anything else would read past the bitmap's pixels.
int DescribeBitmap(LoadedBitmap *bitmap, const char *name) {
    memset(&bitmap->info, 0, sizeof(bitmap->info));
    const BITMAP &b = bitmap->info;
    if (GetObjectA(bitmap->handle, sizeof(bitmap->info), &bitmap->info) == 0 || !b.bmBits ||
        b.bmBitsPixel != 24 || b.bmWidth <= 0 || b.bmHeight <= 0 ||
        b.bmWidthBytes < b.bmWidth * 3) {
        LogUnreadable(name);
        return 0;
    }
    return 1;
}

ChannelShift ShiftFor(DWORD mask, int bits) {
    ChannelShift shift;
    shift.right = bits < 8 ? 8 - bits : 0;
    shift.left = 0;
    if (mask) {
        while (!(mask & 1)) {
            mask >>= 1;
            shift.left++;
        }
    }
    return shift;
}

DWORD Channel(BYTE value, ChannelShift shift) {
    return static_cast<DWORD>(value >> shift.right) << shift.left;
}

// Writes the picture upright (destination row 0 is the bitmap's top row) into
// the locked surface; FALSE for a pixel size it cannot store.
int ConvertPixels(const DDSURFACEDESC2 &locked, DWORD bitCount, const PixelShifts &shifts,
                  const LoadedBitmap &main, const LoadedBitmap *alpha) {
    if (bitCount != 8 && bitCount != 16 && bitCount != 32)
        return 0;
    const LONG width = main.info.bmWidth, height = main.info.bmHeight;
    for (LONG k = 0; k < height; k++) {
        const BYTE *source = static_cast<const BYTE *>(main.info.bmBits) +
                             static_cast<size_t>(height - 1 - k) * main.info.bmWidthBytes;
        const BYTE *alphaSource =
            alpha ? static_cast<const BYTE *>(alpha->info.bmBits) +
                        static_cast<size_t>(height - 1 - k) * alpha->info.bmWidthBytes
                  : NULL;
        BYTE *target =
            static_cast<BYTE *>(locked.lpSurface) + static_cast<ptrdiff_t>(k) * locked.lPitch;
        for (LONG x = 0; x < width; x++) {
            const BYTE *pixel = source + x * 3; // blue, green, red
            DWORD value = Channel(pixel[2], shifts.red) | Channel(pixel[1], shifts.green) |
                          Channel(pixel[0], shifts.blue);
            if (alphaSource)
                value |= Channel(alphaSource[x * 3 + 2], shifts.alpha);
            if (bitCount == 8)
                target[x] = static_cast<BYTE>(value);
            else if (bitCount == 16)
                reinterpret_cast<WORD *>(target)[x] = static_cast<WORD>(value);
            else
                reinterpret_cast<DWORD *>(target)[x] = value;
        }
    }
    return 1;
}

void Log(const char *text) {
    OutputDebugStringA(text);
}

int CurrentDeviceIsHardware() {
    int driver = ShellState.driverIndex, device = ShellState.deviceIndex;
    if (driver < 0 || driver >= D3DFE_MAX_DRIVERS || device < 0 || device >= D3DFE_MAX_DEVICES)
        return 0;
    return ShellState.devices[driver][device].hardware;
}

// How a load ended: a failure either nulls the caller's texture pointer or,
// for a format whose pixels the conversion cannot store, leaves it as it was.
enum LoadOutcome { LOAD_DONE, LOAD_FAILED, LOAD_FAILED_TEXTURE_KEPT };

// One load in progress: what it asked for, the format chosen, the bitmaps and
// the system-memory copy it holds until it ends.
struct TextureLoad {
    const char *name;
    int translucent; // cleared when the device has no translucent format
    const TextureFormatInfo *format;
    LoadedBitmap main;
    LoadedBitmap alpha;
    BitmapOrigin origin;
    char alphaName[D3DFE_MESSAGE_BUFFER_SIZE];
    DWORD requiredBytes;
    DDSURFACEDESC2 desc; // the system-memory copy's, then the texture's
    IDirectDrawSurface7 *systemSurface;
};

void ReleaseLoad(TextureLoad *load) {
    DeleteBitmap(&load->main);
    DeleteBitmap(&load->alpha);
    if (load->systemSurface)
        load->systemSurface->Release();
    load->systemSurface = NULL;
}

// The name, the device's formats (chosen on the first load after a set-up)
// and room in the table; the format the load will use.
int ChooseFormat(TextureLoad *load) {
    if (!load->name || strlen(load->name) > D3DFE_MAX_TEXTURE_NAME) {
        Log("Kalvex *WARNING* : Texture name missing or too long.\n");
        return 0;
    }
    if (TextureTable.opaqueFormat == -1) {
        if (!D3DFEFindTextureFormats(ShellState.device)) {
            Log("Kalvex *WARNING* : No texture format supported.\n");
            return 0;
        }
        if (TextureTable.opaqueFormat == -1) {
            Log("Kalvex *WARNING* : No Opaque format supported.\n");
            return 0;
        }
    }
    if (TextureTable.textureCount >= D3DFE_MAX_TEXTURES) {
        Log("Kalvex *WARNING* : Reached maximum number of textures.\n");
        return 0;
    }
    if (load->translucent && TextureTable.translucentFormat == -1) {
        Log("Kalvex *WARNING* : No Translucent texture format was found\nTexture forced to "
            "opaque.\n");
        load->translucent = 0;
    }
    load->format = &TextureTable.formats[load->translucent ? TextureTable.translucentFormat
                                                           : TextureTable.opaqueFormat];
    return 1;
}

// The main bitmap and, for a translucent load, the alpha bitmap "t"+name.
int ReadBitmaps(TextureLoad *load) {
    load->main.handle = LoadBitmapNamed(load->name, &load->origin);
    if (!load->main.handle) {
        LogNotLoaded("Kalvex *WARNING* : File %s not found\n", load->name);
        return 0;
    }
    if (load->translucent) {
        BitmapOrigin alphaOrigin;
        snprintf(load->alphaName, sizeof(load->alphaName), "t%s", load->name);
        load->alpha.handle = LoadBitmapNamed(load->alphaName, &alphaOrigin);
        if (!load->alpha.handle) {
            LogNotLoaded("Kalvex *WARNING* : File %s not found.\n", load->alphaName);
            return 0;
        }
    }
    return DescribeBitmap(&load->main, load->name) &&
           (!load->translucent || DescribeBitmap(&load->alpha, load->alphaName));
}

// Enough free texture memory, and an alpha bitmap the size of the main one.
int CheckRoom(TextureLoad *load) {
    const BITMAP &main = load->main.info;
    load->requiredBytes =
        load->format->pixelFormat.dwRGBBitCount * main.bmWidth * main.bmHeight / 8;
    if (D3DFEFreeVideoMemoryInfo(ShellState.directDraw, DDSCAPS_TEXTURE) < load->requiredBytes) {
        Log("Kalvex *WARNING* : Not enough memory to allocate texture.\n");
        return 0;
    }
    if (load->translucent &&
        (load->alpha.info.bmWidth != main.bmWidth || load->alpha.info.bmHeight != main.bmHeight)) {
        Log("Kalvex *WARNING* : Dimensions of texture and translucent texture do not match.\n");
        return 0;
    }
    return 1;
}

void LogLoading(const TextureLoad &load) {
    const DDPIXELFORMAT &pf = load.format->pixelFormat;
    int alphaBits = load.translucent ? CountBits(pf.dwRGBAlphaBitMask) : 0;
    char line[D3DFE_MESSAGE_BUFFER_SIZE];
    snprintf(line, sizeof(line),
             "Kalvex : Loading texture from %s : %s%s (%u*%u) %u%u%u%u  -> %u Bytes\n",
             load.origin == ORIGIN_RESOURCE ? "resource" : "file", load.translucent ? "(t)" : "",
             load.name, (unsigned)load.main.info.bmWidth, (unsigned)load.main.info.bmHeight,
             (unsigned)CountBits(pf.dwRBitMask), (unsigned)CountBits(pf.dwGBitMask),
             (unsigned)CountBits(pf.dwBBitMask), (unsigned)alphaBits, (unsigned)load.requiredBytes);
    Log(line);
}

// Converts the bitmaps into a new system-memory surface of the chosen format.
LoadOutcome FillSystemCopy(TextureLoad *load) {
    const TextureFormatInfo &format = *load->format;
    const DDPIXELFORMAT &pf = format.pixelFormat;
    PixelShifts shifts;
    shifts.red = ShiftFor(pf.dwRBitMask, format.redBits);
    shifts.green = ShiftFor(pf.dwGBitMask, format.greenBits);
    shifts.blue = ShiftFor(pf.dwBBitMask, format.blueBits);
    shifts.alpha = ShiftFor(pf.dwRGBAlphaBitMask, format.alphaBits);

    DDSURFACEDESC2 &desc = load->desc;
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwWidth = load->main.info.bmWidth;
    desc.dwHeight = load->main.info.bmHeight;
    desc.ddpfPixelFormat = pf;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    if (ShellState.directDraw->CreateSurface(&desc, &load->systemSurface, NULL) != DD_OK ||
        !load->systemSurface) {
        load->systemSurface = NULL;
        Log("Kalvex *WARNING* : Failed to create texture surface.\n");
        return LOAD_FAILED;
    }

    DDSURFACEDESC2 locked;
    memset(&locked, 0, sizeof(locked));
    locked.dwSize = sizeof(locked);
    if (load->systemSurface->Lock(NULL, &locked, 0, NULL) != DD_OK) {
        Log("Kalvex *WARNING* : Failed to lock texture surface.\n");
        return LOAD_FAILED;
    }
    int converted = ConvertPixels(locked, pf.dwRGBBitCount, shifts, load->main,
                                  load->translucent ? &load->alpha : NULL);
    if (load->systemSurface->Unlock(NULL) != DD_OK)
        Log("Kalvex *WARNING* : Unlock() failed.\n");
    if (!converted) {
        Log("Kalvex : Unknown pixel format\n");
        return LOAD_FAILED_TEXTURE_KEPT;
    }
    return LOAD_DONE;
}

// Creates the texture in the table's next entry and gives it the pixels with
// the device's Load; the entry stays null when that fails.
int CreateTexture(TextureLoad *load) {
    DDSURFACEDESC2 &desc = load->desc;
    if (CurrentDeviceIsHardware()) {
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD;
        desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    } else {
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD | DDSCAPS_SYSTEMMEMORY;
    }
    IDirectDrawSurface7 **entry = &TextureTable.textures[TextureTable.textureCount];
    if (ShellState.directDraw->CreateSurface(&desc, entry, NULL) != DD_OK || !*entry) {
        *entry = NULL;
        Log("Kalvex *WARNING* : CreateSurface() (video memory texture surface)failed.\n");
        return 0;
    }
    if (ShellState.device->Load(*entry, NULL, load->systemSurface, NULL, 0) != D3D_OK) {
        Log("Kalvex *WARNING* : Load() failed.\n");
        (*entry)->Release();
        *entry = NULL;
        return 0;
    }
    return 1;
}

// The load's steps in order; the first that fails ends it.
LoadOutcome RunLoad(TextureLoad *load) {
    if (!ChooseFormat(load) || !ReadBitmaps(load) || !CheckRoom(load))
        return LOAD_FAILED;
    LogLoading(*load);
    LoadOutcome filled = FillSystemCopy(load);
    if (filled != LOAD_DONE)
        return filled;
    return CreateTexture(load) ? LOAD_DONE : LOAD_FAILED;
}

} // namespace

int D3DFELoadTexture(const char *name, int translucent, IDirectDrawSurface7 **texture) {
    if (!ShellState.directDraw || !ShellState.device) {
        Log("Kalvex *ERROR* : DirectDraw/Direct3D are NOT initialised -> Can't load texture.\n");
        return 0;
    }
    if (!texture) {
        Log("Kalvex *WARNING* : Invalid texture surface pointer.\n");
        return 0;
    }
    TextureLoad load;
    memset(&load, 0, sizeof(load));
    load.name = name;
    load.translucent = translucent;
    LoadOutcome outcome = RunLoad(&load);
    ReleaseLoad(&load);
    if (outcome == LOAD_FAILED)
        *texture = NULL;
    if (outcome != LOAD_DONE)
        return 0;
    *texture = TextureTable.textures[TextureTable.textureCount++];
    return 1;
}
