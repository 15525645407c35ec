// Direct3D 7 interfaces of the Linux stand-in.
#pragma once

#include <ddraw.h>
#include <d3dtypes.h>
#include <d3dcaps.h>

// Direct3D shares DirectDraw's success code and enumeration answers, so results of both can be
// tested alike.
#define D3D_OK DD_OK
#define D3DENUMRET_CANCEL DDENUMRET_CANCEL
#define D3DENUMRET_OK DDENUMRET_OK

// The macro packs the code into a failing HRESULT of DirectDraw's facility: 705 is 0x2C1 and gives
// 0x887602C1, which FAILED() recognises.
#define D3DERR_INVALID_DEVICE MAKE_DDHRESULT(705)
#define D3DERR_INITFAILED MAKE_DDHRESULT(706)
#define D3DERR_INVALIDPRIMITIVETYPE MAKE_DDHRESULT(736)
#define D3DERR_TEXTURE_BADSIZE MAKE_DDHRESULT(738)
#define D3DERR_SCENE_IN_SCENE MAKE_DDHRESULT(760)
#define D3DERR_SCENE_NOT_IN_SCENE MAKE_DDHRESULT(761)
#define D3DERR_NOTINBEGIN MAKE_DDHRESULT(771)
#define D3DERR_INVALIDVERTEXFORMAT MAKE_DDHRESULT(2048)
#define D3DERR_VERTEXBUFFEROPTIMIZED MAKE_DDHRESULT(2060)
#define D3DERR_VBUF_CREATE_FAILED MAKE_DDHRESULT(2061)
#define D3DERR_VERTEXBUFFERLOCKED MAKE_DDHRESULT(2062)
#define D3DERR_VERTEXBUFFERUNLOCKFAILED MAKE_DDHRESULT(2063)
#define D3DERR_ZBUFFER_NOTPRESENT MAKE_DDHRESULT(2070)
#define D3DERR_STENCILBUFFER_NOTPRESENT MAKE_DDHRESULT(2071)
#define D3DERR_CONFLICTINGRENDERSTATE MAKE_DDHRESULT(2081)

// Declarations only: each GUID that is used needs one definition in a linked source. The names
// ending in Device stand for kinds of device, the ones ending in 7 for interfaces.
extern const GUID IID_IDirect3D7;
extern const GUID IID_IDirect3DRampDevice;
extern const GUID IID_IDirect3DRGBDevice;
extern const GUID IID_IDirect3DHALDevice;
extern const GUID IID_IDirect3DMMXDevice;
extern const GUID IID_IDirect3DRefDevice;
extern const GUID IID_IDirect3DNullDevice;
extern const GUID IID_IDirect3DTnLHalDevice;
extern const GUID IID_IDirect3DDevice7;
extern const GUID IID_IDirect3DVertexBuffer7;

// Declared ahead because the interfaces and callbacks refer to one another by pointer.
struct IDirect3D7;
struct IDirect3DDevice7;
struct IDirect3DVertexBuffer7;
typedef IDirect3D7 *LPDIRECT3D7;
typedef IDirect3DDevice7 *LPDIRECT3DDEVICE7;
typedef IDirect3DVertexBuffer7 *LPDIRECT3DVERTEXBUFFER7;

// The context is the caller's own pointer, handed through unchanged; returning D3DENUMRET_CANCEL
// ends the enumeration early.
typedef HRESULT(CALLBACK *LPD3DENUMDEVICESCALLBACK7)(LPSTR deviceDescription, LPSTR deviceName,
                                                     LPD3DDEVICEDESC7 desc, LPVOID context);
typedef HRESULT(CALLBACK *LPD3DENUMPIXELFORMATSCALLBACK)(LPDDPIXELFORMAT format, LPVOID context);

// The order of the virtual methods fixes their vtable slots, so after a change here
// implementations and callers must be rebuilt together.
struct IDirect3D7 : IUnknown {
    virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context) = 0;
    virtual HRESULT CreateDevice(REFCLSID deviceGuid, LPDIRECTDRAWSURFACE7 renderTarget,
                                 LPDIRECT3DDEVICE7 *device) = 0;
    virtual HRESULT CreateVertexBuffer(LPD3DVERTEXBUFFERDESC desc, LPDIRECT3DVERTEXBUFFER7 *buffer,
                                       DWORD flags) = 0;
    virtual HRESULT EnumZBufferFormats(REFCLSID deviceGuid, LPD3DENUMPIXELFORMATSCALLBACK callback,
                                       LPVOID context) = 0;
    virtual HRESULT EvictManagedTextures() = 0;

protected:
    // Protected and not virtual: deleting through an interface pointer does not compile, which
    // leaves Release as the way to give an object up.
    ~IDirect3D7() = default;
};

struct IDirect3DVertexBuffer7 : IUnknown {
    // The pointer handed out is valid until Unlock, so a caller must not keep it beyond that.
    virtual HRESULT Lock(DWORD flags, LPVOID *data, LPDWORD size) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetVertexBufferDesc(LPD3DVERTEXBUFFERDESC desc) = 0;

protected:
    ~IDirect3DVertexBuffer7() = default;
};

// Transforms, render states, textures and stage states stay set until changed and apply to the
// draw calls that follow, so the order of calls matters.
struct IDirect3DDevice7 : IUnknown {
    virtual HRESULT GetCaps(LPD3DDEVICEDESC7 desc) = 0;
    virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // By COM's rule a getter that hands out an interface adds a reference, which the caller must
    // release; the same goes for GetRenderTarget and GetTexture.
    virtual HRESULT GetDirect3D(LPDIRECT3D7 *direct3D) = 0;
    virtual HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7 *target) = 0;
    // The flags choose which of colour, depth and stencil are cleared, and the values for the
    // others are ignored. A count of 0 with null rects means the whole viewport.
    virtual HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR colour, D3DVALUE z,
                          DWORD stencil) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) = 0;
    virtual HRESULT SetViewport(LPD3DVIEWPORT7 viewport) = 0;
    virtual HRESULT GetViewport(LPD3DVIEWPORT7 viewport) = 0;
    // States that are floats travel as their bit pattern, not converted: 1.0f is passed as
    // 0x3F800000.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) = 0;
    // The count is of vertices, not primitives: 12 vertices make 4 triangles as a list but 10 as a
    // strip. The fvf code determines the layout and so the stride.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                  DWORD vertexCount, DWORD flags) = 0;
    // Indices are 16 bits wide, so one call reaches vertices 0 to 65535. A quad as a triangle list
    // takes 4 vertices and 6 indices.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                         DWORD vertexCount, LPWORD indices, DWORD indexCount,
                                         DWORD flags) = 0;
    // Takes no fvf, since the vertex format belongs to the buffer's description.
    virtual HRESULT DrawPrimitiveVB(D3DPRIMITIVETYPE type, LPDIRECT3DVERTEXBUFFER7 buffer,
                                    DWORD startVertex, DWORD vertexCount, DWORD flags) = 0;
    // Indices count from startVertex: with startVertex 100, index 3 means vertex 103 of the
    // buffer.
    virtual HRESULT DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, LPDIRECT3DVERTEXBUFFER7 buffer,
                                           DWORD startVertex, DWORD vertexCount, LPWORD indices,
                                           DWORD indexCount, DWORD flags) = 0;
    virtual HRESULT GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 *texture) = 0;
    // Null takes the texture off the stage.
    virtual HRESULT SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                         LPDWORD value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                         DWORD value) = 0;
    // A null point means the destination's top-left corner, a null rectangle the whole source.
    virtual HRESULT Load(LPDIRECTDRAWSURFACE7 destination, LPPOINT destPoint,
                         LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags) = 0;

protected:
    ~IDirect3DDevice7() = default;
};
