// The texture format table: what the device offers, and the opaque and
// translucent formats chosen from it.
#include "framework/enumeration.h"
#include "framework/shell_state.h"
#include "framework/texture_formats.h"

namespace {

// Palettes, FourCC, compressed, YUV, luminance and bump formats cannot hold
// the loader's RGB pixels.
const DWORD unusableFlags = DDPF_PALETTEINDEXED1 | DDPF_PALETTEINDEXED2 | DDPF_PALETTEINDEXED4 |
                            DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXEDTO8 | DDPF_FOURCC |
                            DDPF_COMPRESSED | DDPF_RGBTOYUV | DDPF_YUV | DDPF_LUMINANCE |
                            DDPF_BUMPLUMINANCE | DDPF_BUMPDUDV;

// The largest colour depth of at most 16 bits without alpha; earliest on a tie.
int ChooseOpaqueFormat() {
    int chosen = -1, chosenBits = 0;
    for (int i = 0; i < TextureTable.textureFormatCount; i++) {
        const TextureFormatInfo &f = TextureTable.formats[i];
        int bits = f.redBits + f.greenBits + f.blueBits;
        if (f.alphaBits == 0 && bits <= 16 && (chosen < 0 || bits > chosenBits)) {
            chosen = i;
            chosenBits = bits;
        }
    }
    return chosen;
}

// The most alpha bits within 16 bits per pixel; earliest on a tie.
int ChooseTranslucentFormat() {
    int chosen = -1, chosenAlpha = 0;
    for (int i = 0; i < TextureTable.textureFormatCount; i++) {
        const TextureFormatInfo &f = TextureTable.formats[i];
        int bits = f.redBits + f.greenBits + f.blueBits + f.alphaBits;
        if (bits <= 16 && f.alphaBits > chosenAlpha) {
            chosen = i;
            chosenAlpha = f.alphaBits;
        }
    }
    return chosen;
}

} // namespace

HRESULT CALLBACK TextureFormatCallback(DDPIXELFORMAT *format, void *context) {
    if (TextureTable.textureFormatCount >= D3DFE_MAX_TEXTURE_FORMATS)
        return DDENUMRET_CANCEL;
    if (!format || (format->dwFlags & unusableFlags))
        return DDENUMRET_OK;
    TextureFormatInfo info;
    info.pixelFormat = *format;
    info.redBits = CountBits(format->dwRBitMask);
    info.greenBits = CountBits(format->dwGBitMask);
    info.blueBits = CountBits(format->dwBBitMask);
    info.alphaBits = 0;
    if (format->dwFlags & DDPF_ALPHAPIXELS) {
        info.alphaBits = CountBits(format->dwRGBAlphaBitMask);
        // 8-3-3-2 holds too little colour to be worth its alpha.
        if (info.redBits == 3 && info.greenBits == 3 && info.blueBits == 2 && info.alphaBits == 8)
            return DDENUMRET_OK;
    }
    TextureTable.formats[TextureTable.textureFormatCount++] = info;
    return DDENUMRET_OK;
}

int D3DFEFindTextureFormats(IDirect3DDevice7 *device) {
    TextureTable.textureFormatCount = 0;
    TextureTable.opaqueFormat = -1;
    TextureTable.translucentFormat = -1;
    if (device->EnumTextureFormats(TextureFormatCallback, NULL) != D3D_OK) {
        OutputDebugStringA("Kalvex *ERROR* : Enumeration of texture formats failed.");
        return 0;
    }
    TextureTable.opaqueFormat = ChooseOpaqueFormat();
    TextureTable.translucentFormat = ChooseTranslucentFormat();
    if (TextureTable.opaqueFormat == -1)
        OutputDebugStringA("Kalvex *WARNING* : No opaque texture format was found.\n");
    if (TextureTable.translucentFormat == -1)
        OutputDebugStringA("Kalvex *WARNING* : No translucent texture format was found.\n");
    return 1;
}
