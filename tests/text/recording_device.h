// A DirectDraw object and Direct3D device that record what the text tool asks
// of them: surfaces it creates (with their pixels), states it sets and the
// vertices of every indexed draw. Failures can be injected per operation.
#pragma once

#include <d3d.h>
#include <ddraw.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace textrel_test {

// Stands in for a DirectDraw surface by keeping its pixels in ordinary memory. Reference counting
// is only simulated: the object belongs to RecordingDirectDraw and outlives its last Release, so a
// test can still read the pixels and ask released() afterwards.
class RecordingSurface : public IDirectDrawSurface7 {
public:
    explicit RecordingSurface(const DDSURFACEDESC2 &desc) : desc_(desc) {
        // Rows are packed without padding, so a surface 256 pixels wide at 16 bits has a pitch of
        // 512 bytes. The pixels start at zero.
        pitch_ = static_cast<LONG>(desc.dwWidth * desc.ddpfPixelFormat.dwRGBBitCount / 8);
        pixels_.assign(static_cast<size_t>(pitch_) * desc.dwHeight, 0);
    }
    const DDSURFACEDESC2 &Desc() const { return desc_; }
    std::vector<unsigned char> &Pixels() { return pixels_; }
    // Reads one pixel of a surface that must have 16 bits per pixel, since x is scaled by 2 bytes.
    // x and y must lie inside the surface. The copy through memcpy avoids reading a WORD straight
    // out of a byte buffer.
    WORD Word(int x, int y) const {
        WORD w;
        std::memcpy(&w, &pixels_[static_cast<size_t>(y) * pitch_ + x * 2], 2);
        return w;
    }
    bool released() const { return references_ == 0; }
    // Both switches are set by RecordingDirectDraw::CreateSurface when the surface's index
    // matches, but a test may also flip them later.
    bool failLock = false;
    bool failUnlock = false;

    HRESULT QueryInterface(REFIID, LPVOID *) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references_; }
    // Stops at zero instead of wrapping around and deletes nothing; the unique_ptr in
    // RecordingDirectDraw frees the object.
    ULONG Release() override { return references_ > 0 ? --references_ : 0; }
    HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE7) override { return DD_OK; }
    HRESULT Blt(LPRECT, LPDIRECTDRAWSURFACE7, LPRECT, DWORD, LPDDBLTFX) override { return DD_OK; }
    HRESULT DeleteAttachedSurface(DWORD, LPDIRECTDRAWSURFACE7) override { return DD_OK; }
    HRESULT Flip(LPDIRECTDRAWSURFACE7, DWORD) override { return DD_OK; }
    HRESULT GetAttachedSurface(LPDDSCAPS2, LPDIRECTDRAWSURFACE7 *) override { return E_FAIL; }
    HRESULT GetBltStatus(DWORD) override { return DD_OK; }
    HRESULT GetCaps(LPDDSCAPS2 caps) override {
        *caps = desc_.ddsCaps;
        return DD_OK;
    }
    HRESULT GetClipper(LPDIRECTDRAWCLIPPER *) override { return E_FAIL; }
    HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override {
        *format = desc_.ddpfPixelFormat;
        return DD_OK;
    }
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) override {
        *desc = desc_;
        return DD_OK;
    }
    HRESULT IsLost() override { return DD_OK; }
    // Ignores the rectangle and the flags and hands out the whole surface. On failure the caller's
    // description is left untouched.
    HRESULT Lock(LPRECT, LPDDSURFACEDESC2 desc, DWORD, HANDLE) override {
        if (failLock)
            return E_FAIL;
        *desc = desc_;
        // The pitch and the pointer must be filled in after the stored description is copied,
        // because the copy would overwrite them. The pointer leads straight into pixels_, so
        // whatever the caller writes is recorded at once, without waiting for Unlock.
        desc->lPitch = pitch_;
        desc->lpSurface = pixels_.data();
        return DD_OK;
    }
    HRESULT Restore() override { return DD_OK; }
    HRESULT SetClipper(LPDIRECTDRAWCLIPPER) override { return DD_OK; }
    HRESULT Unlock(LPRECT) override { return failUnlock ? E_FAIL : DD_OK; }

private:
    DDSURFACEDESC2 desc_;
    LONG pitch_ = 0;
    std::vector<unsigned char> pixels_;
    ULONG references_ = 1;
};

// Creates and owns the recording surfaces. Its own AddRef and Release return a constant, because
// the object lives as a plain member of a test and is not freed by its count.
class RecordingDirectDraw : public IDirectDraw7 {
public:
    // Holds the surfaces in order of creation. They sit behind pointers so that the addresses
    // given to the tool stay valid when the vector grows.
    std::vector<std::unique_ptr<RecordingSurface>> surfaces;
    // The three failure positions are compared with the number of the CreateSurface call, counted
    // from 0 over the object's whole life. The default of -1 matches no call.
    int failCreateAt = -1; // index of the CreateSurface call that fails
    int lockFailsAt = -1;  // index of the created surface whose Lock fails
    int unlockFailsAt = -1;
    DWORD freeVideoMemory = 64u << 20;

    HRESULT QueryInterface(REFIID, LPVOID *) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateClipper(DWORD, LPDIRECTDRAWCLIPPER *, IUnknown *) override { return E_FAIL; }
    HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7 *surface,
                          IUnknown *) override {
        // The call is counted before it can fail, so after an injected failure call numbers run
        // ahead of positions in surfaces: if call 1 fails, call 2 is stored as surfaces[1].
        int index = calls_++;
        if (index == failCreateAt)
            return DDERR_OUTOFMEMORY;
        surfaces.push_back(std::make_unique<RecordingSurface>(*desc));
        surfaces.back()->failLock = index == lockFailsAt;
        surfaces.back()->failUnlock = index == unlockFailsAt;
        *surface = surfaces.back().get();
        return DD_OK;
    }
    HRESULT EnumDisplayModes(DWORD, LPDDSURFACEDESC2, LPVOID, LPDDENUMMODESCALLBACK2) override {
        return DD_OK;
    }
    HRESULT FlipToGDISurface() override { return DD_OK; }
    HRESULT GetCaps(LPDDCAPS, LPDDCAPS) override { return DD_OK; }
    HRESULT GetDisplayMode(LPDDSURFACEDESC2) override { return DD_OK; }
    HRESULT RestoreDisplayMode() override { return DD_OK; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DD_OK; }
    HRESULT SetDisplayMode(DWORD, DWORD, DWORD, DWORD, DWORD) override { return DD_OK; }
    HRESULT WaitForVerticalBlank(DWORD, HANDLE) override { return DD_OK; }
    // The total is fixed at 64 << 20 = 67108864 bytes, while a test can lower the free amount
    // through freeVideoMemory. Either pointer may be null.
    HRESULT GetAvailableVidMem(LPDDSCAPS2, LPDWORD total, LPDWORD free) override {
        if (total)
            *total = 64u << 20;
        if (free)
            *free = freeVideoMemory;
        return DD_OK;
    }
    HRESULT RestoreAllSurfaces() override { return DD_OK; }
    HRESULT TestCooperativeLevel() override { return DD_OK; }

    // Also true when no surface was ever created, so a test that relies on it should check that
    // surfaces is not empty.
    bool AllReleased() const {
        for (const auto &s : surfaces)
            if (!s->released())
                return false;
        return true;
    }

private:
    int calls_ = 0;
};

// One DrawIndexedPrimitive call as the device saw it.
struct RecordedDraw {
    // The vertices and indices are copies, so they stay valid after the caller reuses its buffers.
    // The texture is a bare pointer without a reference, meant for comparison. The blend flag is
    // the value in force at the moment of the draw, which the tool may change right after.
    DWORD fvf;
    std::vector<D3DTLVERTEX> vertices;
    std::vector<WORD> indices;
    IDirectDrawSurface7 *texture;
    DWORD alphaBlend;
};

// Keeps render states, stage states and the stage 0 texture in plain members that tests can
// preset, compare or read directly. Calls that play no part in the recording just report a result.
class RecordingDevice : public IDirect3DDevice7 {
public:
    D3DDEVICEDESC7 caps{};
    std::vector<DDPIXELFORMAT> textureFormats;
    bool failEnumeration = false;
    bool failLoad = false;
    std::map<DWORD, DWORD> renderStates;
    std::map<std::pair<DWORD, DWORD>, DWORD> stageStates;
    IDirectDrawSurface7 *stageTexture = nullptr;
    std::vector<RecordedDraw> draws;
    int loads = 0;

    RecordingDevice() {
        caps.deviceGUID = IID_IDirect3DRGBDevice;
        caps.dpcTriCaps.dwZCmpCaps = 0xFF; // every compare function, ALWAYS included
    }

    HRESULT QueryInterface(REFIID, LPVOID *) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetCaps(LPD3DDEVICEDESC7 desc) override {
        *desc = caps;
        return D3D_OK;
    }
    // A failure is reported before the first callback. An empty format list succeeds without
    // calling back, and a callback that cancels ends the listing but still yields D3D_OK.
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override {
        if (failEnumeration)
            return E_FAIL;
        // The loop variable is a copy, so a callback that writes to its argument leaves
        // textureFormats as it was.
        for (DDPIXELFORMAT format : textureFormats)
            if (callback(&format, context) == D3DENUMRET_CANCEL)
                break;
        return D3D_OK;
    }
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    HRESULT GetDirect3D(LPDIRECT3D7 *) override { return E_FAIL; }
    HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7 *) override { return E_FAIL; }
    HRESULT Clear(DWORD, LPD3DRECT, DWORD, D3DCOLOR, D3DVALUE, DWORD) override { return D3D_OK; }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, LPD3DMATRIX) override { return D3D_OK; }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, LPD3DMATRIX) override { return D3D_OK; }
    HRESULT SetViewport(LPD3DVIEWPORT7) override { return D3D_OK; }
    HRESULT GetViewport(LPD3DVIEWPORT7) override { return D3D_OK; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        renderStates[state] = value;
        return D3D_OK;
    }
    // Asking for a state that was never set returns 0 and also adds that entry to the map. A test
    // that compares whole maps before and after must therefore set beforehand each state the tool
    // reads.
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) override {
        *value = renderStates[state];
        return D3D_OK;
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, DWORD, LPVOID, DWORD, DWORD) override { return D3D_OK; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                 DWORD vertexCount, LPWORD indices, DWORD indexCount,
                                 DWORD) override {
        // Other primitive types fail and leave no record, so a test notices them as a missing
        // draw.
        if (type != D3DPT_TRIANGLELIST)
            return E_FAIL;
        // The vertices are read as D3DTLVERTEX whatever fvf says; fvf is only stored for the test
        // to check.
        const D3DTLVERTEX *v = static_cast<const D3DTLVERTEX *>(vertices);
        draws.push_back({fvf, std::vector<D3DTLVERTEX>(v, v + vertexCount),
                         std::vector<WORD>(indices, indices + indexCount), stageTexture,
                         renderStates[D3DRENDERSTATE_ALPHABLENDENABLE]});
        return D3D_OK;
    }
    HRESULT DrawPrimitiveVB(D3DPRIMITIVETYPE, LPDIRECT3DVERTEXBUFFER7, DWORD, DWORD,
                            DWORD) override {
        return D3D_OK;
    }
    HRESULT DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE, LPDIRECT3DVERTEXBUFFER7, DWORD, DWORD, LPWORD,
                                   DWORD, DWORD) override {
        return D3D_OK;
    }
    // Adds a reference for the caller, as COM getters do, so the caller must release the texture
    // it receives. Stages other than 0 report no texture.
    HRESULT GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 *texture) override {
        *texture = stage == 0 ? stageTexture : nullptr;
        if (*texture)
            (*texture)->AddRef();
        return D3D_OK;
    }
    // Stores the pointer without taking a reference, so a texture's count shows only the
    // references that others added. Other stages are accepted and forgotten.
    HRESULT SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) override {
        if (stage == 0)
            stageTexture = texture;
        return D3D_OK;
    }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                 LPDWORD value) override {
        *value = stageStates[{stage, state}];
        return D3D_OK;
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                 DWORD value) override {
        stageStates[{stage, state}] = value;
        return D3D_OK;
    }
    // Copies the source's pixels, as the real Load does for equal formats.
    HRESULT Load(LPDIRECTDRAWSURFACE7 destination, LPPOINT, LPDIRECTDRAWSURFACE7 source, LPRECT,
                 DWORD) override {
        // Counts the attempt before the injected failure, so loads includes failed calls.
        ++loads;
        if (failLoad)
            return E_FAIL;
        // The casts require both surfaces to come from RecordingDirectDraw. The whole pixel vector
        // is replaced and the point and rectangle are ignored, so this suits only surfaces of
        // equal size and format.
        static_cast<RecordingSurface *>(destination)->Pixels() =
            static_cast<RecordingSurface *>(source)->Pixels();
        return D3D_OK;
    }
};

} // namespace textrel_test
