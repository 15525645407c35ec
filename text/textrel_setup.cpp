// Text tool set-up: the five A4R4G4B4 textures, the vertex memory and the
// fixed index list of the character quads.
#include "text/textrel.h"
#include "text/textrel_images.h"

#include <stdlib.h>
#include <string.h>

// Creates and frees what the drawing depends on, all of it held in this one global state.
// TextrelInit stores the device and the scales, allocates the vertex memory, uploads the four
// frame images and the font, and only at the end sets initialised, which the drawing checks. Each
// upload fills a surface in system memory and loads it into the texture that is drawn with; both
// stay until TextrelRelease. The state starts as released, so the first set-up has nothing to
// free, while a later one frees the earlier set first.
TextrelToolState TextrelState = {nullptr, nullptr, 0, 1.0f, 1.0f, 0, 0, 1};

namespace {

// 20000 vertices of 32 bytes each, 640000 bytes.
const DWORD vertexBytes = TEXTREL_MAX_VERTICES * sizeof(D3DTLVERTEX);

// The masks have to match the words that FillImageCopy writes: alpha in the top four bits, then
// red, green and blue.
void SetA4R4G4B4(DDPIXELFORMAT *format) {
    memset(format, 0, sizeof(*format));
    format->dwSize = sizeof(*format);
    format->dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
    format->dwRGBBitCount = 16;
    format->dwRBitMask = 0x0F00;
    format->dwGBitMask = 0x00F0;
    format->dwBBitMask = 0x000F;
    format->dwRGBAlphaBitMask = 0xF000;
}

// Clearing the pointer makes a repeated release harmless.
void ReleaseSurface(IDirectDrawSurface7 **surface) {
    if (*surface) {
        (*surface)->Release();
        *surface = nullptr;
    }
}

// Image row r goes to surface row r: the images are already stored bottom-up,
// as the drawing's texture coordinates expect.
void FillImageCopy(const DDSURFACEDESC2 &locked, const void *image, int size, int mode) {
    const unsigned char *source = static_cast<const unsigned char *>(image);
    for (int row = 0; row < size; ++row) {
        // Rows are found through the pitch, which may be larger than size * 2 bytes.
        WORD *target = reinterpret_cast<WORD *>(static_cast<unsigned char *>(locked.lpSurface) +
                                                static_cast<ptrdiff_t>(row) * locked.lPitch);
        for (int column = 0; column < size; ++column) {
            int index = row * size + column;
            // In mode 1 a coverage of 0xA7 becomes 0xAFFF: alpha 10 of 15 on white.
            if (mode == 0) {
                // The stored transparency becomes alpha; the colour stays.
                const unsigned char *word = source + TEXTREL_ZNQT_HEADER_BYTES + index * 2;
                // The low byte comes first: bytes 0x34 and 0x12 form 0x1234, and flipping the top
                // four bits gives 0xE234.
                target[column] = static_cast<WORD>((word[0] | word[1] << 8) ^ 0xF000);
            } else {
                // White, with the coverage's top four bits as alpha.
                target[column] = static_cast<WORD>(source[index] << 8 | 0x0FFF);
            }
        }
    }
}

// Splits each quad into top left, top right, bottom right and bottom right, bottom left, top left,
// both clockwise. Quad 2 gets 8, 9, 11, 11, 10, 8. The highest index is 19999; a WORD would
// suffice for 16384 characters at most.
void FillQuadIndices() {
    for (int quad = 0; quad < TEXTREL_MAX_CHARACTERS; ++quad) {
        WORD first = static_cast<WORD>(quad * 4);
        WORD *indices = &TextrelState.quadIndices[quad * 6];
        indices[0] = first;
        indices[1] = first + 1;
        indices[2] = first + 3;
        indices[3] = first + 3;
        indices[4] = first + 2;
        indices[5] = first;
    }
}

} // namespace

// The slot must be empty on entry, because both surface pointers are overwritten without a
// release.
int UpLoad4444(int slot, const void *image, int size, int mode) {
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwWidth = size;
    desc.dwHeight = size;
    SetA4R4G4B4(&desc.ddpfPixelFormat);
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7 **copy = &TextrelState.imageCopies[slot];
    if (TextrelState.directDraw->CreateSurface(&desc, copy, nullptr) != DD_OK || !*copy) {
        *copy = nullptr;
        OutputDebugStringA("UpLoad4444 : Unable to create surface\n");
        return 0;
    }

    DDSURFACEDESC2 locked;
    memset(&locked, 0, sizeof(locked));
    locked.dwSize = sizeof(locked);
    if ((*copy)->Lock(nullptr, &locked, 0, nullptr) != DD_OK) {
        OutputDebugStringA("UpLoad4444 : Lock failed\n");
        ReleaseSurface(copy);
        return 0;
    }
    FillImageCopy(locked, image, size, mode);
    // The copy remains in its slot here, and TextrelRelease frees it.
    if ((*copy)->Unlock(nullptr) != DD_OK)
        return 0;

    // A software device reads its textures from system memory, whereas on hardware Direct3D
    // manages where they reside. The size and format in desc are kept, so the texture matches its
    // copy.
    if (TextrelState.hardwareDevice) {
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD;
        desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    } else {
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD | DDSCAPS_SYSTEMMEMORY;
    }
    IDirectDrawSurface7 **texture = &TextrelState.textures[slot];
    if (TextrelState.directDraw->CreateSurface(&desc, texture, nullptr) != DD_OK || !*texture) {
        *texture = nullptr;
        OutputDebugStringA("UpLoad4444 : CreateSurface failed\n");
        ReleaseSurface(copy);
        return 0;
    }
    if (TextrelState.device->Load(*texture, nullptr, *copy, nullptr, 0) != D3D_OK) {
        OutputDebugStringA("UpLoad4444 : Load failed\n");
        ReleaseSurface(texture);
        ReleaseSurface(copy);
        return 0;
    }
    return 1;
}

int TextrelInit(IDirect3DDevice7 *device, IDirectDraw7 *directDraw, DWORD screenWidth,
                DWORD screenHeight) {
    TextrelState.directDraw = directDraw;
    // The factors are 1 / 640 and 1 / 480; a 1024 x 768 screen gives 1.6 for both.
    TextrelState.scaleX = static_cast<float>(screenWidth) * 0.0015625f;
    TextrelState.scaleY = static_cast<float>(screenHeight) * 0.0020833334f;
    // Cleared before anything can fail, so each early return leaves the drawing switched off.
    TextrelState.initialised = 0;
    TextrelState.device = device;
    if (!device || !directDraw)
        return 0;

    D3DDEVICEDESC7 desc;
    memset(&desc, 0, sizeof(desc));
    device->GetCaps(&desc);
    TextrelState.hardwareDevice =
        desc.deviceGUID == IID_IDirect3DTnLHalDevice || desc.deviceGUID == IID_IDirect3DHALDevice;

    if (!TextrelState.released)
        TextrelRelease();
    // Set before the first allocation, so that after a failure halfway the next TextrelInit
    // releases what was already built.
    TextrelState.released = 0;

    TextrelState.vertices = static_cast<D3DTLVERTEX *>(malloc(vertexBytes));
    if (!TextrelState.vertices) {
        OutputDebugStringA("\nTextrelInit: Memory allocation error.");
        return 0;
    }

    for (int image = 0; image < 4; ++image) {
        // Images 0 to 3 go to slots 1 to 4, so the order of the images has to follow that of the
        // slot numbers.
        if (!UpLoad4444(TEXTREL_SLOT_BEVEL + image, textrelFrameImages[image].bytes,
                        TEXTREL_FRAME_SIZE, 0))
            return 0;
    }
    if (!UpLoad4444(TEXTREL_SLOT_FONT, textrelFontImage, TEXTREL_FONT_SIZE, 1))
        return 0;

    FillQuadIndices();
    // Without the ALWAYS depth comparison among the device's capabilities, TextrelDrawWindowFrame
    // draws every frame with the opaque images.
    TextrelState.blendFrames = (desc.dpcTriCaps.dwZCmpCaps & D3DPCMPCAPS_ALWAYS) != 0;
    TextrelState.initialised = 1;
    return 1;
}

// Leaves the window table alone, so windows and their text are still there after a new
// TextrelInit. The device and DirectDraw pointers are not released either.
void TextrelRelease() {
    for (int slot = 0; slot < TEXTREL_TEXTURE_SLOTS; ++slot) {
        ReleaseSurface(&TextrelState.textures[slot]);
        ReleaseSurface(&TextrelState.imageCopies[slot]);
    }
    free(TextrelState.vertices);
    TextrelState.vertices = nullptr;
    // Drawing needs the textures and vertex memory just freed.
    TextrelState.initialised = 0;
    TextrelState.released = 1;
}
