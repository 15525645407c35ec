// The rasterizer through the public Direct3D interface. The input chooses
// the target's format and size, a z-buffer, a texture and its format, the
// worker threads (1 to 3) and the lane width of the fused shaders, then a
// list of render states, texture-stage states and draws whose vertices and
// indices come from the input (NaN, infinities, denormals, huge and
// guard-band values, rhw <= 0, out-of-range indices), inside a scene.
#include "fuzz/fuzz_input.h"
#include "platform/d3d/raster/stages.h"
#include "platform/d3d/raster/workers.h"
#include "tests/support/software_device.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using fuzz::Input;

// A float that is often one of the values rasterizers get wrong.
float Float(Input &input) {
    // Besides the special values, 1e-38f lies just below the smallest normal float, and
    // 2147483648.0f is the first value too large for a signed 32-bit integer.
    static const float kHostile[] = {std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::max(),
                                     -std::numeric_limits<float>::max(),
                                     1e-38f,
                                     0.0f,
                                     -0.0f,
                                     0.5f,
                                     1.0f,
                                     -1.0f,
                                     8191.5f,
                                     8192.0f,
                                     -8192.0f,
                                     1e9f,
                                     2147483648.0f};
    uint8_t kind = input.Byte();
    // A quarter of the kinds take a table entry; the remainder wraps round its 18 entries, so kind
    // 20 gives entry 2, negative infinity.
    if (kind < 64)
        return kHostile[kind % (sizeof(kHostile) / sizeof(kHostile[0]))];
    // Half of the kinds give a coordinate from -32 to just under 224 in steps of 1/256: bytes 40
    // and 128 make 8.5. Targets are at most 48 pixels wide and high, so vertices fall inside and
    // on every side of them.
    if (kind < 192) { // on and around the target
        float whole = float(input.Byte()) - 32.0f;
        return whole + float(input.Byte()) / 256.0f;
    }
    // The last quarter takes four raw bytes as the float's bits, which can produce any bit
    // pattern, NaNs with odd payloads included.
    uint32_t bits = input.Dword();
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

const D3DRENDERSTATETYPE kRenderStates[] = {
    D3DRENDERSTATE_ZENABLE,
    D3DRENDERSTATE_FILLMODE,
    D3DRENDERSTATE_SHADEMODE,
    D3DRENDERSTATE_ZWRITEENABLE,
    D3DRENDERSTATE_ALPHATESTENABLE,
    D3DRENDERSTATE_SRCBLEND,
    D3DRENDERSTATE_DESTBLEND,
    D3DRENDERSTATE_CULLMODE,
    D3DRENDERSTATE_ZFUNC,
    D3DRENDERSTATE_ALPHAREF,
    D3DRENDERSTATE_ALPHAFUNC,
    D3DRENDERSTATE_DITHERENABLE,
    D3DRENDERSTATE_ALPHABLENDENABLE,
    D3DRENDERSTATE_FOGENABLE,
    D3DRENDERSTATE_SPECULARENABLE,
    D3DRENDERSTATE_FOGCOLOR,
    D3DRENDERSTATE_FOGTABLEMODE,
    D3DRENDERSTATE_FOGSTART,
    D3DRENDERSTATE_FOGEND,
    D3DRENDERSTATE_FOGDENSITY,
    D3DRENDERSTATE_COLORKEYENABLE,
    D3DRENDERSTATE_ZBIAS,
    D3DRENDERSTATE_TEXTUREFACTOR,
    D3DRENDERSTATE_WRAP0,
    D3DRENDERSTATE_CLIPPING,
    D3DRENDERSTATE_LASTPIXEL,
    D3DRENDERSTATE_TEXTUREPERSPECTIVE,
};

// The longest of these formats takes ten 32-bit words: four for the position, two colours and two
// pairs of texture coordinates. Draw allots twelve per vertex, so a longer format added here needs
// that number checked.
const DWORD kVertexFormats[] = {
    D3DFVF_TLVERTEX,
    D3DFVF_XYZRHW,
    D3DFVF_XYZRHW | D3DFVF_DIFFUSE,
    D3DFVF_XYZRHW | D3DFVF_SPECULAR | D3DFVF_TEX1,
    D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
    D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | (2 << D3DFVF_TEXCOUNT_SHIFT),
    D3DFVF_XYZ | D3DFVF_DIFFUSE, // untransformed: refused or drawn, never a crash
};

// A state value: small values (the meaningful ones) more often than raw.
DWORD StateValue(Input &input) {
    // Kinds below 200 fold to 0 to 11, where most enumerated states have their values; the other
    // 56 take a raw double word.
    uint8_t kind = input.Byte();
    return kind < 200 ? DWORD(kind % 12) : input.Dword();
}

// Makes a texture and fills it from the input. The caller owns the returned reference; null means
// that the surface could not be created.
IDirectDrawSurface7 *MakeTexture(test_support::SoftwareDevice &software, Input &input) {
    static const DDPIXELFORMAT kFormats[] = {
        test_support::RgbFormat(16, 0xF800, 0x07E0, 0x001F),
        test_support::RgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000),
        test_support::RgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000),
        test_support::RgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
    };
    const DDPIXELFORMAT &format = kFormats[input.Byte() % 4];
    // Sides are powers of two from 1 to 16, chosen separately, so narrow textures such as 16 by 1
    // occur.
    DWORD width = 1u << (input.Byte() % 5);
    DWORD height = 1u << (input.Byte() % 5);
    IDirectDrawSurface7 *texture =
        software.CreateSurface(width, height, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format);
    if (!texture)
        return nullptr;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    if (texture->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) == DD_OK) {
        auto *bytes = static_cast<uint8_t *>(desc.lpSurface);
        // Rows are addressed through lPitch because a surface's rows may be padded; only the
        // visible bytes are written, 32 per row for a 16-bit texture 16 wide.
        for (DWORD y = 0; y < desc.dwHeight; ++y)
            for (DWORD x = 0; x < desc.dwWidth * format.dwRGBBitCount / 8; ++x)
                bytes[y * desc.lPitch + x] = input.Byte();
        texture->Unlock(nullptr);
    }
    return texture;
}

// Makes one draw call with its own vertices and, for half of the selector values, its own indices.
// Counts are not rounded to whole primitives, so incomplete ones and empty draws are tried too.
void Draw(IDirect3DDevice7 *device, Input &input) {
    static const D3DPRIMITIVETYPE kTypes[] = {D3DPT_POINTLIST,     D3DPT_LINELIST,
                                              D3DPT_LINESTRIP,     D3DPT_TRIANGLELIST,
                                              D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN};
    D3DPRIMITIVETYPE type = kTypes[input.Byte() % 6];
    DWORD fvf = kVertexFormats[input.Byte() % (sizeof(kVertexFormats) / sizeof(DWORD))];
    DWORD vertexCount = input.Byte() % 24;
    // Each vertex as floats and colours in the format's order; the size
    // follows the format, which DrawPrimitive reads by itself.
    std::vector<uint32_t> vertices(vertexCount * 12u);
    // A selector byte precedes each word. Once the input has run out the selector is 0 and the
    // word becomes 0.
    for (uint32_t &word : vertices) {
        if (input.Byte() % 2) {
            float value = Float(input);
            std::memcpy(&word, &value, sizeof(word));
        } else {
            word = input.Dword();
        }
    }
    if (input.Byte() % 2) {
        DWORD indexCount = input.Byte() % 36;
        std::vector<WORD> indices(indexCount);
        // Usual indices reach up to two past the last vertex: with 3 vertices they run from 0 to
        // 4. Adding 2 also keeps the divisor above zero when there are no vertices. The remaining
        // values keep the low 16 bits of a double word.
        for (WORD &index : indices)
            index =
                input.Byte() < 230 ? WORD(input.Byte() % (vertexCount + 2)) : WORD(input.Dword());
        device->DrawIndexedPrimitive(type, fvf, vertices.data(), vertexCount, indices.data(),
                                     indexCount, 0);
    } else {
        device->DrawPrimitive(type, fvf, vertices.data(), vertexCount, 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input input(data, size);
    test_support::UseRenderingMachine();
    // One byte is shared by several choices, which therefore are not independent. 0x36, or 54,
    // gives one worker, since 54 % 3 is 0, and 8 lanes, since 13 % 3 is 1, with both the z-buffer
    // bit 0x10 and the texture bit 0x20 set.
    const uint8_t setup = input.Byte();
    platform::d3d::raster::SetWorkerThreads(1 + setup % 3);
    static const int kLanes[] = {4, 8, 16};
    platform::d3d::raster::SetFusedLanes(kLanes[(setup >> 2) % 3]);
    const DWORD width = 1 + input.Byte() % 48;
    const DWORD height = 1 + input.Byte() % 48;

    test_support::SoftwareDevice software;
    if (software.CreateDevice(width, height, setup & 0x10)) {
        IDirect3DDevice7 *device = software.device;
        IDirectDrawSurface7 *texture = (setup & 0x20) ? MakeTexture(software, input) : nullptr;
        device->SetTexture(0, texture);
        // Colour and depth are read in statements of their own because C++ leaves the order of
        // evaluating arguments open; read inside the call, one input could mean different things
        // under different compilers.
        const DWORD clearColour = input.Dword();
        const float clearDepth = Float(input);
        // Depth is cleared only when a z-buffer was requested, since Direct3D refuses that flag
        // without one.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | ((setup & 0x10) ? D3DCLEAR_ZBUFFER : 0),
                      clearColour, clearDepth, 0);
        device->BeginScene();
        // At most 32 commands run, which bounds the time spent on a long input.
        for (int command = 0; command < 32 && !input.Empty(); ++command) {
            switch (input.Byte() % 4) {
            case 0: {
                const D3DRENDERSTATETYPE state = input.Pick(kRenderStates);
                device->SetRenderState(state, StateValue(input));
                break;
            }
            case 1: {
                const DWORD stage = input.Byte() % 3;
                // State numbers 1 to 24 span the Direct3D 7 texture-stage states, gaps in the
                // numbering included.
                const auto state = D3DTEXTURESTAGESTATETYPE(1 + input.Byte() % 24);
                device->SetTextureStageState(stage, state, StateValue(input));
                break;
            }
            // Two of the four values draw, so states and draws are mixed about evenly.
            default:
                Draw(device, input);
                break;
            }
        }
        device->EndScene();
        // The device holds a reference to a bound texture, so it is unbound before this function
        // gives up its own.
        device->SetTexture(0, nullptr);
        if (texture)
            texture->Release();
    }
    software.ReleaseDevice();
    return 0;
}
