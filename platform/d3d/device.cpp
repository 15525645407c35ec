/*
 * Implements a Direct3D 7 device that turns draw and clear calls into work for one renderer,
 * picked at creation and reached through backend_. The four draw calls settle on a vertex layout
 * and meet in Draw, which validates, gets a clipped target from PrepareTarget, brings the memories
 * up to date with TakeOtherRenderersWork, hands triangles to the backend and reports the write
 * through MarkWritten. Clear takes the same path with rectangles. Draws are accepted only between
 * BeginScene and EndScene, while Clear does not look at the scene. Render state, textures and the
 * viewport persist between calls and are read afresh by the next draw.
 */
#include "platform/d3d/device.h"

#include "platform/d3d/device_list.h"
#include "platform/d3d/formats.h"
#include "platform/d3d/gl/renderer.h"
#include "platform/d3d/primitives.h"
#include "platform/d3d/raster/rasterizer.h"
#include "platform/d3d/vertex_buffer.h"
#include "platform/ddraw/surface_access.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::d3d {

// Checks everything that can be refused before the object exists, so the constructor has no
// failure to report. *device is written only on success, and the caller then owns the single
// reference that references_ starts with.
HRESULT Device::Create(IDirect3D7 *direct3D, const DeviceProfile &profile,
                       IDirectDrawSurface7 *target, IDirect3DDevice7 **device) {
    ddraw::SurfaceMemory memory;
    if (!ddraw::GetSurfaceMemory(target, &memory))
        return DDERR_INVALIDPARAMS;
    // A format with no raster::PixelFormat has no way to be drawn into by either renderer, so it
    // is turned away here rather than at the first draw.
    if (ddraw::KnownFormatOf(memory.format) == raster::PixelFormat::Unknown)
        return DDERR_INVALIDPIXELFORMAT;
    // A device drawn by OpenGL (a profile may ask for one) needs the host's.
    if (profile.renderer == DeviceRenderer::OpenGL && !gl::ProbeRenderer().available)
        return DDERR_NODIRECTDRAWHW;
    IDirectDrawSurface7 *zBuffer = ddraw::GetAttachedZBuffer(target);
    ddraw::SurfaceMemory zMemory;
    raster::DepthView depth;
    // No z-buffer is fine, but one that is attached must be readable as depth. A device therefore
    // starts with a usable depth surface or with none.
    if (zBuffer && (!ddraw::GetSurfaceMemory(zBuffer, &zMemory) || !DepthViewOf(zMemory, &depth)))
        return DDERR_INVALIDPIXELFORMAT;
    // The nothrow form lets an allocation failure come back as an HRESULT instead of an exception
    // crossing the COM interface.
    Device *created =
        new (std::nothrow) Device(direct3D, profile, target, zBuffer, memory.width, memory.height);
    if (created == nullptr)
        return DDERR_OUTOFMEMORY;
    *device = created;
    return D3D_OK;
}

// Fixes the renderer and the surfaces for the device's lifetime. The z-buffer is the one attached
// now: attaching another to the target later does not change zBuffer_. DeviceState is told whether
// depth exists.
Device::Device(IDirect3D7 *direct3D, const DeviceProfile &profile, IDirectDrawSurface7 *target,
               IDirectDrawSurface7 *zBuffer, DWORD width, DWORD height)
    : direct3D_(direct3D), profile_(profile), backend_(BackendFor(profile.renderer)),
      target_(target), zBuffer_(zBuffer), state_(zBuffer != nullptr) {
    // These references are the device's own and are matched one for one in the destructor.
    direct3D_->AddRef();
    target_->AddRef();
    if (zBuffer_)
        zBuffer_->AddRef();
    // The first viewport covers the whole target with depth 0 to 1, so a program may draw without
    // calling SetViewport.
    viewport_ = D3DVIEWPORT7{0, 0, width, height, 0.0f, 1.0f};
}

Device::~Device() {
    // Must come before the releases below: queued drawing still writes to these surfaces, and a
    // release may be the last one that keeps their memory alive.
    backend_.finishDrawing();
    for (IDirectDrawSurface7 *&texture : textures_) {
        if (texture)
            texture->Release();
    }
    if (zBuffer_)
        zBuffer_->Release();
    target_->Release();
    direct3D_->Release();
}

HRESULT Device::QueryInterface(REFIID iid, LPVOID *object) {
    if (object == nullptr)
        return E_POINTER;
    // Handing out an interface counts as a reference, so AddRef goes with the pointer. Other ids
    // get a null pointer along with the error.
    if (iid == IID_IUnknown || iid == IID_IDirect3DDevice7) {
        AddRef();
        *object = static_cast<IDirect3DDevice7 *>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Device::AddRef() {
    return ++references_;
}

ULONG Device::Release() {
    // The count is kept in a local because references_ no longer exists once the object has
    // deleted itself.
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Device::GetCaps(LPD3DDEVICEDESC7 desc) {
    if (desc == nullptr)
        return DDERR_INVALIDPARAMS;
    *desc = DescribeDevice(profile_);
    return D3D_OK;
}

HRESULT Device::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) {
    if (callback == nullptr)
        return DDERR_INVALIDPARAMS;
    // Injection is asked for after the argument check, so a bad call reports its own error
    // whatever failure rule is set.
    if (HRESULT injected = InjectedResult("IDirect3DDevice7::EnumTextureFormats"); FAILED(injected))
        return injected;
    // The loop variable is a copy, so a callback that writes to the format it is given changes
    // nothing for later ones. Cancelling ends the list early and still counts as success.
    for (DDPIXELFORMAT format : TextureFormatsOf(profile_)) {
        if (callback(&format, context) == D3DENUMRET_CANCEL)
            break;
    }
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    if (inScene_)
        return D3DERR_SCENE_IN_SCENE;
    // An injected failure returns before inScene_ is set, so the scene stays closed and the
    // program can call BeginScene again.
    if (HRESULT injected = InjectedResult("IDirect3DDevice7::BeginScene"); FAILED(injected))
        return injected;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_)
        return D3DERR_SCENE_NOT_IN_SCENE;
    // The scene is closed before the backend is told. With the rasterizer, endScene only starts
    // the queued drawing, so the pixels may not be in memory yet when this method returns.
    inScene_ = false;
    backend_.endScene();
    // Single-buffered full screen draws into the front buffer itself.
    ddraw::PresentIfPrimary(target_);
    return D3D_OK;
}

HRESULT Device::GetDirect3D(LPDIRECT3D7 *direct3D) {
    if (direct3D == nullptr)
        return DDERR_INVALIDPARAMS;
    // The caller receives a reference of its own and must release it; GetRenderTarget and
    // GetTexture follow the same rule.
    direct3D_->AddRef();
    *direct3D = direct3D_;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(LPDIRECTDRAWSURFACE7 *target) {
    if (target == nullptr)
        return DDERR_INVALIDPARAMS;
    target_->AddRef();
    *target = target_;
    return D3D_OK;
}

// Collects views of the colour and depth memory and a clip rectangle that fits the viewport and
// both surfaces. The memory is asked for on every draw and clear because a surface can be lost in
// between. Without a z-buffer target->depth is left as the caller passed it.
HRESULT Device::PrepareTarget(raster::RasterTarget *target) const {
    ddraw::SurfaceMemory colour;
    if (!ddraw::GetSurfaceMemory(target_, &colour))
        return DDERR_SURFACELOST;
    target->colour = ColourViewOf(colour);
    // The 32-bit sum cannot wrap, since SetViewport and the constructor only store viewports that
    // end inside the target.
    int right =
        std::min<int>(static_cast<int>(viewport_.dwX + viewport_.dwWidth), target->colour.width);
    int bottom =
        std::min<int>(static_cast<int>(viewport_.dwY + viewport_.dwHeight), target->colour.height);
    ddraw::SurfaceMemory depth;
    if (zBuffer_) {
        if (!ddraw::GetSurfaceMemory(zBuffer_, &depth) || !DepthViewOf(depth, &target->depth))
            return DDERR_SURFACELOST;
        // The depth surface may be smaller than the target, and pixels beyond it would have no
        // depth to test. With a 640 wide viewport at 0 and a depth surface 512 wide, right becomes
        // 512. The clip can even end up empty, which callers must expect.
        right = std::min(right, target->depth.width);
        bottom = std::min(bottom, target->depth.height);
    }
    target->clipLeft = static_cast<int>(viewport_.dwX);
    target->clipTop = static_cast<int>(viewport_.dwY);
    target->clipRight = right;
    target->clipBottom = bottom;
    return D3D_OK;
}

// Clears the listed rectangles, or the whole clipped viewport when count is 0. Requests are
// checked in full before anything is queued, so an error leaves the surfaces untouched.
HRESULT Device::Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR colour, D3DVALUE z,
                      DWORD stencil) {
    if (count > 0 && rects == nullptr)
        return DDERR_INVALIDPARAMS;
    raster::RasterTarget target;
    if (HRESULT result = PrepareTarget(&target); FAILED(result))
        return result;
    // This has to follow PrepareTarget, because the stencil check after it reads the depth view
    // filled in there.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && zBuffer_ == nullptr)
        return D3DERR_ZBUFFER_NOTPRESENT;
    // A depth surface may carry no stencil bits, and then a stencil clear is refused even when the
    // same call also asks for colour or depth.
    if ((flags & D3DCLEAR_STENCIL) && target.depth.stencilMask == 0)
        return D3DERR_STENCILBUFFER_NOTPRESENT;
    if (HRESULT injected = InjectedResult("IDirect3DDevice7::Clear"); FAILED(injected))
        return injected;
    // The inner braces are needed because the members of D3DRECT are unions.
    const D3DRECT whole = {
        {target.clipLeft}, {target.clipTop}, {target.clipRight}, {target.clipBottom}};
    raster::ClearRequest request;
    request.colour = (flags & D3DCLEAR_TARGET) != 0;
    request.argb = colour;
    request.depth = (flags & D3DCLEAR_ZBUFFER) != 0;
    request.z = z;
    request.stencil = (flags & D3DCLEAR_STENCIL) != 0;
    request.stencilValue = stencil;
    // Only the memories this clear touches are named, so a colour-only clear does not force the
    // depth memory to be brought back.
    TakeOtherRenderersWork({request.colour ? target.colour.bits : nullptr,
                            request.depth || request.stencil ? target.depth.bits : nullptr});
    const DWORD rectCount = count > 0 ? count : 1;
    for (DWORD i = 0; i < rectCount; ++i) {
        const D3DRECT &r = count > 0 ? rects[i] : whole;
        // Rectangles are in target coordinates and are cut to the clip. With a clip of 0 to 640, a
        // rectangle from 600 to 700 is cleared from 600 to 640, and one from 700 to 800 gives left
        // 700 and right 640 and is skipped.
        const int left = std::max<int>(r.x1, target.clipLeft),
                  top = std::max<int>(r.y1, target.clipTop);
        const int right = std::min<int>(r.x2, target.clipRight),
                  bottom = std::min<int>(r.y2, target.clipBottom);
        if (left >= right || top >= bottom)
            continue;
        // Queued with the draws: each band of rows is cleared just before
        // its first draw, while it is in the cache.
        backend_.queueClear(target, left, top, right, bottom, request);
    }
    MarkWritten(request.colour, request.depth || request.stencil);
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) {
    // World, view and projection are 1, 2 and 3 in Direct3D 7, so subtracting the first gives
    // slots 0 to 2 of transforms_. The range check keeps other types out of the array.
    if (matrix == nullptr || type < D3DTRANSFORMSTATE_WORLD || type > D3DTRANSFORMSTATE_PROJECTION)
        return DDERR_INVALIDPARAMS;
    transforms_[type - D3DTRANSFORMSTATE_WORLD] = *matrix;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) {
    if (matrix == nullptr || type < D3DTRANSFORMSTATE_WORLD || type > D3DTRANSFORMSTATE_PROJECTION)
        return DDERR_INVALIDPARAMS;
    *matrix = transforms_[type - D3DTRANSFORMSTATE_WORLD];
    return D3D_OK;
}

// Replaces the viewport only when it is not empty and fits the target; after any error the old one
// stays in force.
HRESULT Device::SetViewport(LPD3DVIEWPORT7 viewport) {
    if (viewport == nullptr)
        return DDERR_INVALIDPARAMS;
    ddraw::SurfaceMemory colour;
    if (!ddraw::GetSurfaceMemory(target_, &colour))
        return DDERR_SURFACELOST;
    // The viewport must lie inside the render target.
    const uint64_t right = uint64_t(viewport->dwX) + viewport->dwWidth;
    // Both sums are taken in 64 bits. In 32 bits an x of 0xFFFFFFFF with a width of 2 would wrap
    // to 1 and pass as being inside the target.
    const uint64_t bottom = uint64_t(viewport->dwY) + viewport->dwHeight;
    if (viewport->dwWidth == 0 || viewport->dwHeight == 0 || right > colour.width ||
        bottom > colour.height)
        return DDERR_INVALIDPARAMS;
    if (HRESULT injected = InjectedResult("IDirect3DDevice7::SetViewport"); FAILED(injected))
        return injected;
    viewport_ = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(LPD3DVIEWPORT7 viewport) {
    if (viewport == nullptr)
        return DDERR_INVALIDPARAMS;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    return state_.SetRenderState(state, value);
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) {
    return state_.GetRenderState(state, value);
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, LPDWORD value) {
    return state_.GetStageState(stage, state, value);
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
    return state_.SetStageState(stage, state, value);
}

HRESULT Device::GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 *texture) {
    // The stage must be checked first, as it indexes textures_ directly. An empty stage gives back
    // null with success.
    if (texture == nullptr || stage >= kTextureStages)
        return DDERR_INVALIDPARAMS;
    *texture = textures_[stage];
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) {
    if (stage >= kTextureStages)
        return DDERR_INVALIDPARAMS;
    // The new texture is referenced before the old one is released. If the same texture is set
    // again and the device holds its last reference, the other order would destroy it.
    if (texture)
        texture->AddRef();
    if (textures_[stage])
        textures_[stage]->Release();
    textures_[stage] = texture;
    return D3D_OK;
}

// Copies pixels between surfaces of the same format without scaling or converting. A null
// sourceRect means the whole source and a null destPoint means the top left corner; when both are
// null the two surfaces must be the same size.
HRESULT Device::Load(LPDIRECTDRAWSURFACE7 destination, LPPOINT destPoint,
                     LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags) {
    if (destination == nullptr || source == nullptr)
        return DDERR_INVALIDPARAMS;
    if (HRESULT injected = InjectedResult("IDirect3DDevice7::Load"); FAILED(injected))
        return injected;
    ddraw::SurfaceMemory to, from;
    if (!ddraw::GetSurfaceMemory(destination, &to) || !ddraw::GetSurfaceMemory(source, &from))
        return DDERR_SURFACELOST;
    if (!ddraw::SameFormat(to.format, from.format))
        return DDERR_INVALIDPIXELFORMAT;
    RECT rect = {0, 0, static_cast<LONG>(from.width), static_cast<LONG>(from.height)};
    if (sourceRect)
        rect = *sourceRect;
    const POINT at = destPoint ? *destPoint : POINT{0, 0};
    if (!sourceRect && !destPoint && (to.width != from.width || to.height != from.height))
        return DDERR_INVALIDPARAMS;
    // The sizes are computed in 64 bits because the corners come from the caller, and a very
    // negative left with a large right would overflow a LONG. Rectangles that are empty, reversed
    // or reach outside either surface are refused, not clipped.
    const int64_t width = int64_t(rect.right) - rect.left, height = int64_t(rect.bottom) - rect.top;
    if (rect.left < 0 || rect.top < 0 || width <= 0 || height <= 0 ||
        rect.right > LONG(from.width) || rect.bottom > LONG(from.height) || at.x < 0 || at.y < 0 ||
        at.x + width > int64_t(to.width) || at.y + height > int64_t(to.height))
        return DDERR_INVALIDRECT;
    ddraw::FinishQueuedDrawing(); // queued draws read the texture as it was
    ddraw::ReadBackMemory(from.bits);
    // The destination is read back too, since the copy may replace only part of it. The surface is
    // marked as written as a whole afterwards, so the pixels around the copy must be current in
    // memory.
    ddraw::ReadBackMemory(to.bits);
    const size_t bytes = from.format.dwRGBBitCount / 8;
    // Rows are copied one by one because the two pitches may differ. For a 16-bit format, a 32
    // pixel wide rectangle at left 16 copied to x 8 takes 64 bytes from offset 32 of a source row
    // to offset 16 of a destination row.
    for (int64_t row = 0; row < height; ++row) {
        std::memcpy(to.bits + (at.y + row) * to.pitch + at.x * bytes,
                    from.bits + (rect.top + row) * from.pitch + rect.left * bytes,
                    static_cast<size_t>(width) * bytes);
    }
    ddraw::MarkSurfaceWritten(destination);
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount,
                              DWORD flags) {
    // The vertex format is decoded first, so an unsupported one is reported ahead of the errors
    // Draw looks for, such as drawing outside a scene.
    VertexLayout layout;
    if (!LayoutOf(fvf, &layout))
        return D3DERR_INVALIDVERTEXFORMAT;
    return Draw("IDirect3DDevice7::DrawPrimitive", type, static_cast<const uint8_t *>(vertices),
                layout, vertexCount, nullptr, 0);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                     DWORD vertexCount, LPWORD indices, DWORD indexCount,
                                     DWORD flags) {
    VertexLayout layout;
    if (!LayoutOf(fvf, &layout))
        return D3DERR_INVALIDVERTEXFORMAT;
    if (indices == nullptr && indexCount > 0)
        return DDERR_INVALIDPARAMS;
    return Draw("IDirect3DDevice7::DrawIndexedPrimitive", type,
                static_cast<const uint8_t *>(vertices), layout, vertexCount, indices, indexCount);
}

HRESULT Device::DrawPrimitiveVB(D3DPRIMITIVETYPE type, LPDIRECT3DVERTEXBUFFER7 buffer,
                                DWORD startVertex, DWORD vertexCount, DWORD flags) {
    // A null result stands for a buffer this implementation cannot use, and is treated as a bad
    // argument. The range is added in 64 bits so that a huge startVertex cannot wrap round and
    // pass.
    VertexBuffer *ours = VertexBuffer::From(buffer);
    if (ours == nullptr || uint64_t(startVertex) + vertexCount > ours->VertexCount())
        return DDERR_INVALIDPARAMS;
    if (ours->Locked())
        return D3DERR_VERTEXBUFFERLOCKED;
    // The data pointer is moved to the first vertex, so Draw counts from 0. With startVertex 10
    // and a stride of 32 it starts 320 bytes in.
    return Draw("IDirect3DDevice7::DrawPrimitiveVB", type,
                ours->Data() + size_t(startVertex) * ours->Layout().stride, ours->Layout(),
                vertexCount, nullptr, 0);
}

HRESULT Device::DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, LPDIRECT3DVERTEXBUFFER7 buffer,
                                       DWORD startVertex, DWORD vertexCount, LPWORD indices,
                                       DWORD indexCount, DWORD flags) {
    VertexBuffer *ours = VertexBuffer::From(buffer);
    if (ours == nullptr || uint64_t(startVertex) + vertexCount > ours->VertexCount() ||
        (indices == nullptr && indexCount > 0))
        return DDERR_INVALIDPARAMS;
    if (ours->Locked())
        return D3DERR_VERTEXBUFFERLOCKED;
    // Indices are relative to startVertex, because the pointer is moved and Draw checks them
    // against vertexCount. With startVertex 10 and vertexCount 4, index 3 reads vertex 13 of the
    // buffer and index 4 is refused.
    return Draw("IDirect3DDevice7::DrawIndexedPrimitiveVB", type,
                ours->Data() + size_t(startVertex) * ours->Layout().stride, ours->Layout(),
                vertexCount, indices, indexCount);
}

HRESULT Device::Draw(const char *operation, D3DPRIMITIVETYPE type, const uint8_t *vertices,
                     const VertexLayout &layout, DWORD vertexCount, const WORD *indices,
                     DWORD indexCount) {
    if (!DrawsPrimitive(type))
        return D3DERR_INVALIDPRIMITIVETYPE;
    if (!inScene_)
        return D3DERR_SCENE_NOT_IN_SCENE;
    if (vertices == nullptr && vertexCount > 0)
        return DDERR_INVALIDPARAMS;
    const bool indexed = indices != nullptr;
    // Every index is checked before anything is drawn, since the fetch below reads the vertex
    // memory without a check of its own.
    for (DWORD i = 0; indexed && i < indexCount; ++i) {
        if (indices[i] >= vertexCount)
            return DDERR_INVALIDPARAMS;
    }
    if (HRESULT injected = InjectedResult(operation); FAILED(injected))
        return injected;
    raster::RasterTarget target;
    if (HRESULT result = PrepareTarget(&target); FAILED(result))
        return result;
    // An empty clip is a success with nothing drawn; it can come from a depth surface smaller than
    // the viewport's origin.
    if (target.clipLeft >= target.clipRight || target.clipTop >= target.clipBottom)
        return D3D_OK;

    // This is a copy made for one draw, so the changes below never show up in what GetRenderState
    // returns.
    raster::RasterState state = state_.ToRaster();
    // state.stages points into this local array, so those pointers are valid only until Draw
    // returns.
    raster::ColourView textures[raster::kRasterStages];
    for (int stage = 0; stage < raster::kRasterStages; ++stage) {
        ddraw::SurfaceMemory memory;
        // A lost texture draws like no texture.
        if (textures_[stage] && ddraw::GetSurfaceMemory(textures_[stage], &memory)) {
            textures[stage] = ColourViewOf(memory);
            state.stages[stage].texture = &textures[stage];
        }
    }
    // Depth testing without a z-buffer is switched off for this draw instead of failing it.
    if (state.zEnable && zBuffer_ == nullptr)
        state.zEnable = false;
    // Textures are included because a surface drawn on by the other renderer may now be sampled.
    // Indexes 0 and 1 rely on kRasterStages being at least 2.
    TakeOtherRenderersWork({target.colour.bits, state.zEnable ? target.depth.bits : nullptr,
                            textures[0].bits, textures[1].bits});

    // Triangles are counted from the indices when there are any, since several of them may share
    // one vertex.
    const DWORD sequence = indexed ? indexCount : vertexCount;
    const DWORD triangles = TriangleCount(type, sequence);
    raster::TriangleVertices *batch = backend_.reserveTriangles(triangles);
    // Only flat shading reads the flat vertex.
    const bool flatShading = state.shadeMode == D3DSHADE_FLAT;
    // The layout decides once for the whole draw how a vertex is fetched.
    const auto assemble = [&](auto fetch) {
        for (DWORD t = 0; t < triangles; ++t) {
            DWORD corners[3], flat;
            TriangleCorners(type, t, corners, &flat);
            // The corners are positions in the sequence, not vertices. If they come out as 3, 4
            // and 5, an indexed draw fetches vertices indices[3], indices[4] and indices[5], and a
            // plain draw fetches 3, 4 and 5.
            raster::TriangleVertices &triangle = batch[t];
            for (int k = 0; k < 3; ++k)
                triangle.corners[k] = fetch(indexed ? indices[corners[k]] : corners[k]);
            if (flatShading)
                triangle.flat = fetch(indexed ? indices[flat] : flat);
        }
    };
    // Vertices already laid out like raster::Vertex are copied whole, which spares the decoding in
    // FetchVertex. The step is sizeof(v), not the layout's stride, so the test must accept only
    // layouts where the two agree. memcpy is used because the program's bytes need not be aligned
    // for the struct.
    if (IsRasterVertexLayout(layout)) {
        assemble([vertices](DWORD index) {
            raster::Vertex v;
            std::memcpy(&v, vertices + static_cast<size_t>(index) * sizeof(v), sizeof(v));
            return v;
        });
    } else {
        assemble([&](DWORD index) { return FetchVertex(vertices, layout, index); });
    }
    backend_.drawTriangles(state, target, batch, triangles);
    // Depth counts as written only if it was both tested and open for writing.
    MarkWritten(true, state.zEnable && state.zWriteEnable);
    return D3D_OK;
}

void Device::TakeOtherRenderersWork(std::initializer_list<const uint8_t *> memories) const {
    // The GPU takes the memories as they are, after the rasterizer's draws.
    if (!backend_.writesOnProcessor) {
        // This waits for everything the rasterizer has queued, whichever memories were named.
        raster::FinishDrawing();
        return;
    }
    // The usual case ends here: when none of the memories has newer contents on the GPU, the
    // rasterizer's queue can go on filling without a wait.
    if (std::none_of(memories.begin(), memories.end(), gl::HoldsNewerThanMemory))
        return;
    // The rasterizer is done with the memories before they are overwritten.
    ddraw::FinishQueuedDrawing();
    for (const uint8_t *bits : memories)
        ddraw::ReadBackMemory(bits);
}

void Device::MarkWritten(bool colour, bool depth) const {
    // A device drawing on the GPU skips this, as its backend keeps the GPU's copy current by
    // itself.
    if (!backend_.writesOnProcessor)
        return;
    if (colour)
        ddraw::MarkSurfaceWritten(target_);
    if (depth && zBuffer_)
        ddraw::MarkSurfaceWritten(zBuffer_);
}

} // namespace platform::d3d
