// DirectDraw 7 surface of the Linux stand-in: the types, values and
// interfaces the program uses, with their real names and layouts.
#pragma once

#include <windows.h>

// This facility number fills the middle bits of each DirectDraw error. MAKE_DDHRESULT(450), for
// instance, gives 0x80000000 | 0x08760000 | 0x1C2 = 0x887601C2. The top bit is set, so FAILED() is
// true for every code built this way.
#define _FACDD 0x876
#define MAKE_DDHRESULT(code) MAKE_HRESULT(1, _FACDD, code)

// ---------------------------------------------------------------- results
#define DD_OK S_OK
// These are the values an enumeration callback returns to stop or go on. Cancel is 0, the same
// number as DD_OK, so a callback that ends with "return DD_OK" stops the enumeration after its
// first item.
#define DDENUMRET_CANCEL 0
#define DDENUMRET_OK 1

#define DDERR_CANNOTATTACHSURFACE MAKE_DDHRESULT(10)
#define DDERR_CANNOTDETACHSURFACE MAKE_DDHRESULT(20)
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDCAPS MAKE_DDHRESULT(100)
#define DDERR_INVALIDMODE MAKE_DDHRESULT(120)
#define DDERR_INVALIDOBJECT MAKE_DDHRESULT(130)
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_INVALIDPIXELFORMAT MAKE_DDHRESULT(145)
#define DDERR_INVALIDRECT MAKE_DDHRESULT(150)
#define DDERR_NOCOOPERATIVELEVELSET MAKE_DDHRESULT(212)
#define DDERR_NOEXCLUSIVEMODE MAKE_DDHRESULT(225)
#define DDERR_NOFLIPHW MAKE_DDHRESULT(230)
#define DDERR_NOTFOUND MAKE_DDHRESULT(255)
#define DDERR_NOZBUFFERHW MAKE_DDHRESULT(340)
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_OUTOFVIDEOMEMORY MAKE_DDHRESULT(380)
#define DDERR_SURFACEALREADYATTACHED MAKE_DDHRESULT(410)
#define DDERR_SURFACEBUSY MAKE_DDHRESULT(430)
#define DDERR_CANTLOCKSURFACE MAKE_DDHRESULT(435)
// The surface object still exists but its memory is gone, for example after a mode switch.
// Restore() brings the memory back, not the pixels, so the contents must be drawn again.
#define DDERR_SURFACELOST MAKE_DDHRESULT(450)
#define DDERR_SURFACENOTATTACHED MAKE_DDHRESULT(460)
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_UNSUPPORTEDFORMAT MAKE_DDHRESULT(510)
// A transient result rather than a real failure: a blit, flip or lock issued without its WAIT flag
// can return it while the hardware is busy, and the caller may simply try again.
#define DDERR_WASSTILLDRAWING MAKE_DDHRESULT(540)
#define DDERR_INVALIDDIRECTDRAWGUID MAKE_DDHRESULT(561)
#define DDERR_NODIRECTDRAWHW MAKE_DDHRESULT(563)
#define DDERR_PRIMARYSURFACEALREADYEXISTS MAKE_DDHRESULT(564)
#define DDERR_NOCLIPPERATTACHED MAKE_DDHRESULT(568)
#define DDERR_NOHWND MAKE_DDHRESULT(569)
#define DDERR_HWNDALREADYSET MAKE_DDHRESULT(571)
#define DDERR_NOBLTHW MAKE_DDHRESULT(575)
#define DDERR_EXCLUSIVEMODEALREADYSET MAKE_DDHRESULT(581)
#define DDERR_NOTFLIPPABLE MAKE_DDHRESULT(582)
#define DDERR_NOTLOCKED MAKE_DDHRESULT(584)
#define DDERR_WRONGMODE MAKE_DDHRESULT(587)
#define DDERR_UNSUPPORTEDMODE MAKE_DDHRESULT(590)
#define DDERR_INVALIDSURFACETYPE MAKE_DDHRESULT(592)

// ---------------------------------------------------------------- GUIDs
extern const GUID IID_IDirectDraw7;
extern const GUID IID_IDirectDrawSurface7;

// ---------------------------------------------------------------- pixel formats
#define DDPF_ALPHAPIXELS 0x00000001l
#define DDPF_ALPHA 0x00000002l
#define DDPF_FOURCC 0x00000004l
#define DDPF_PALETTEINDEXED4 0x00000008l
#define DDPF_PALETTEINDEXEDTO8 0x00000010l
#define DDPF_PALETTEINDEXED8 0x00000020l
#define DDPF_RGB 0x00000040l
#define DDPF_COMPRESSED 0x00000080l
#define DDPF_RGBTOYUV 0x00000100l
#define DDPF_YUV 0x00000200l
#define DDPF_ZBUFFER 0x00000400l
#define DDPF_PALETTEINDEXED1 0x00000800l
#define DDPF_PALETTEINDEXED2 0x00001000l
#define DDPF_ZPIXELS 0x00002000l
#define DDPF_STENCILBUFFER 0x00004000l
#define DDPF_LUMINANCE 0x00020000l
#define DDPF_BUMPLUMINANCE 0x00040000l
#define DDPF_BUMPDUDV 0x00080000l

// Packs four characters with the first in the lowest byte: 'D','X','T','1' gives 0x31545844. The
// BYTE cast stops a negative char from spreading sign bits over its neighbours, and the DWORD cast
// keeps the shift by 24 out of signed int. mmsystem.h defines the same macro, and a second
// definition is legal only while both bodies match token for token, so change them together.
#define MAKEFOURCC(a, b, c, d)                                                                     \
    ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) |                       \
     ((DWORD)(BYTE)(d) << 24))

// Eight DWORDs, 32 bytes in all. dwFlags decides which member of each union is meaningful: with
// DDPF_RGB the masks are colour masks, with DDPF_ZBUFFER the same storage holds depth and stencil
// data. A 16-bit 5-6-5 format has dwRGBBitCount 16 and the masks 0xF800, 0x07E0 and 0x001F.
typedef struct _DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    union {
        DWORD dwRGBBitCount;
        DWORD dwYUVBitCount;
        DWORD dwZBufferBitDepth;
        DWORD dwAlphaBitDepth;
        DWORD dwLuminanceBitCount;
        DWORD dwBumpBitCount;
    };
    union {
        DWORD dwRBitMask;
        DWORD dwYBitMask;
        DWORD dwStencilBitDepth;
        DWORD dwLuminanceBitMask;
        DWORD dwBumpDuBitMask;
    };
    union {
        DWORD dwGBitMask;
        DWORD dwUBitMask;
        DWORD dwZBitMask;
        DWORD dwBumpDvBitMask;
    };
    union {
        DWORD dwBBitMask;
        DWORD dwVBitMask;
        DWORD dwStencilBitMask;
        DWORD dwBumpLuminanceBitMask;
    };
    union {
        DWORD dwRGBAlphaBitMask;
        DWORD dwYUVAlphaBitMask;
        DWORD dwLuminanceAlphaBitMask;
        DWORD dwRGBZBitMask;
        DWORD dwYUVZBitMask;
    };
} DDPIXELFORMAT, *LPDDPIXELFORMAT;

// An inclusive range of raw pixel values in the surface's own format. For a single key colour both
// members hold the same value.
typedef struct _DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
} DDCOLORKEY, *LPDDCOLORKEY;

typedef struct _DDSCAPS {
    DWORD dwCaps;
} DDSCAPS, *LPDDSCAPS;

// Only dwCaps corresponds to the older DDSCAPS. Callers that use this as a search filter should
// clear the other members first, since stray bits there ask for capabilities too.
typedef struct _DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    union {
        DWORD dwCaps4;
        DWORD dwVolumeDepth;
    };
} DDSCAPS2, *LPDDSCAPS2;

// ---------------------------------------------------------------- surface caps
#define DDSCAPS_ALPHA 0x00000002l
#define DDSCAPS_BACKBUFFER 0x00000004l
#define DDSCAPS_COMPLEX 0x00000008l
#define DDSCAPS_FLIP 0x00000010l
#define DDSCAPS_FRONTBUFFER 0x00000020l
#define DDSCAPS_OFFSCREENPLAIN 0x00000040l
#define DDSCAPS_OVERLAY 0x00000080l
#define DDSCAPS_PALETTE 0x00000100l
#define DDSCAPS_PRIMARYSURFACE 0x00000200l
#define DDSCAPS_SYSTEMMEMORY 0x00000800l
#define DDSCAPS_TEXTURE 0x00001000l
#define DDSCAPS_3DDEVICE 0x00002000l
#define DDSCAPS_VIDEOMEMORY 0x00004000l
#define DDSCAPS_VISIBLE 0x00008000l
#define DDSCAPS_WRITEONLY 0x00010000l
#define DDSCAPS_ZBUFFER 0x00020000l
#define DDSCAPS_OWNDC 0x00040000l
#define DDSCAPS_MIPMAP 0x00400000l
#define DDSCAPS_ALLOCONLOAD 0x04000000l
#define DDSCAPS_LOCALVIDMEM 0x10000000l
#define DDSCAPS_NONLOCALVIDMEM 0x20000000l

#define DDSCAPS2_TEXTUREMANAGE 0x00000010l
#define DDSCAPS2_D3DTEXTUREMANAGE 0x00020000l

// ---------------------------------------------------------------- surface description
#define DDSD_CAPS 0x00000001l
// The DDSD bits say which members of DDSURFACEDESC2 carry data. A member whose bit is clear is to
// be treated as unset, even if it holds a number.
#define DDSD_HEIGHT 0x00000002l
#define DDSD_WIDTH 0x00000004l
#define DDSD_PITCH 0x00000008l
#define DDSD_BACKBUFFERCOUNT 0x00000020l
#define DDSD_ZBUFFERBITDEPTH 0x00000040l
#define DDSD_ALPHABITDEPTH 0x00000080l
#define DDSD_LPSURFACE 0x00000800l
#define DDSD_PIXELFORMAT 0x00001000l
#define DDSD_CKDESTOVERLAY 0x00002000l
#define DDSD_CKDESTBLT 0x00004000l
#define DDSD_CKSRCOVERLAY 0x00008000l
#define DDSD_CKSRCBLT 0x00010000l
#define DDSD_MIPMAPCOUNT 0x00020000l
#define DDSD_REFRESHRATE 0x00040000l
#define DDSD_LINEARSIZE 0x00080000l
#define DDSD_TEXTURESTAGE 0x00100000l
#define DDSD_FVF 0x00200000l
#define DDSD_SRCVBHANDLE 0x00400000l
#define DDSD_DEPTH 0x00800000l

// Callers set dwSize to sizeof(DDSURFACEDESC2) before passing it on. The size depends on the
// pointer width: nine DWORDs precede lpSurface, so a 64-bit build inserts four bytes of padding
// and the structure takes 136 bytes, against 124 with 32-bit pointers. Never write the size as a
// literal.
typedef struct _DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    union {
        // Distance in bytes from one row to the next, which may exceed width times pixel size. Row
        // y starts at lpSurface + y * lPitch: with a pitch of 1344, row 2 starts at byte 2688 even
        // if the surface is 640 pixels of 16 bits (1280 bytes) wide.
        LONG lPitch;
        DWORD dwLinearSize;
    };
    union {
        DWORD dwBackBufferCount;
        DWORD dwDepth;
    };
    // These three share storage, so a description can carry a mipmap count or a refresh rate, not
    // both. The DDSD_MIPMAPCOUNT and DDSD_REFRESHRATE bits tell them apart.
    union {
        DWORD dwMipMapCount;
        DWORD dwRefreshRate;
        DWORD dwSrcVBHandle;
    };
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    // Address of the pixels, meaningful between a successful Lock and its Unlock. A pointer kept
    // beyond that may refer to memory that has moved.
    LPVOID lpSurface;
    union {
        DDCOLORKEY ddckCKDestOverlay;
        DWORD dwEmptyFaceColor;
    };
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    union {
        DDPIXELFORMAT ddpfPixelFormat;
        DWORD dwFVF;
    };
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
} DDSURFACEDESC2, *LPDDSURFACEDESC2;

// ---------------------------------------------------------------- driver caps
#define DD_ROP_SPACE (256 / 32)

#define DDCAPS_3D 0x00000001l
#define DDCAPS_BLT 0x00000040l
#define DDCAPS_BLTSTRETCH 0x00000200l
#define DDCAPS_GDI 0x00000400l
#define DDCAPS_ZBLTS 0x00800000l
#define DDCAPS_NOHARDWARE 0x02000000l
#define DDCAPS_BLTCOLORFILL 0x04000000l
// This value has bit 31 set. As a long it is positive on 64-bit Linux, and it still fits the
// unsigned dwCaps member, so a plain & test works.
#define DDCAPS_CANBLTSYSMEM 0x80000000l

#define DDCAPS2_NO2DDURING3DSCENE 0x00000002l
#define DDCAPS2_NONLOCALVIDMEM 0x00000400l
#define DDCAPS2_WIDESURFACES 0x00001000l
#define DDCAPS2_CANRENDERWINDOWED 0x00080000l
#define DDCAPS2_FLIPNOVSYNC 0x00200000l

// Bit depths expressed as flags, so that several fit in one DWORD such as dwZBufferBitDepths. The
// values fall as the depth rises: 16 bits is 0x400 and 32 bits is 0x100. A depth must therefore be
// mapped to its flag before testing, never compared as a number.
#define DDBD_1 0x00004000l
#define DDBD_2 0x00002000l
#define DDBD_4 0x00001000l
#define DDBD_8 0x00000800l
#define DDBD_16 0x00000400l
#define DDBD_24 0X00000200l
#define DDBD_32 0x00000100l

// Made of DWORDs only, 95 of them, so it is 380 bytes whatever the pointer width. dwSize must be
// set before GetCaps is called. The members are grouped by transfer path, with the same caps,
// colour key, effects and raster operation set repeated for each path.
typedef struct _DDCAPS_DX7 {
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCKeyCaps;
    DWORD dwFXCaps;
    DWORD dwFXAlphaCaps;
    DWORD dwPalCaps;
    DWORD dwSVCaps;
    DWORD dwAlphaBltConstBitDepths;
    DWORD dwAlphaBltPixelBitDepths;
    DWORD dwAlphaBltSurfaceBitDepths;
    DWORD dwAlphaOverlayConstBitDepths;
    DWORD dwAlphaOverlayPixelBitDepths;
    DWORD dwAlphaOverlaySurfaceBitDepths;
    DWORD dwZBufferBitDepths;
    DWORD dwVidMemTotal;
    DWORD dwVidMemFree;
    DWORD dwMaxVisibleOverlays;
    DWORD dwCurrVisibleOverlays;
    DWORD dwNumFourCCCodes;
    DWORD dwAlignBoundarySrc;
    DWORD dwAlignSizeSrc;
    DWORD dwAlignBoundaryDest;
    DWORD dwAlignSizeDest;
    DWORD dwAlignStrideAlign;
    // One bit for each of the 256 raster operations, 32 to a DWORD, hence eight entries. Operation
    // 0xCC (204) is bit 12 of entry 6, since 204 = 6 * 32 + 12.
    DWORD dwRops[DD_ROP_SPACE];
    DDSCAPS ddsOldCaps;
    DWORD dwMinOverlayStretch;
    DWORD dwMaxOverlayStretch;
    DWORD dwMinLiveVideoStretch;
    DWORD dwMaxLiveVideoStretch;
    DWORD dwMinHwCodecStretch;
    DWORD dwMaxHwCodecStretch;
    DWORD dwReserved1;
    DWORD dwReserved2;
    DWORD dwReserved3;
    DWORD dwSVBCaps;
    DWORD dwSVBCKeyCaps;
    DWORD dwSVBFXCaps;
    DWORD dwSVBRops[DD_ROP_SPACE];
    DWORD dwVSBCaps;
    DWORD dwVSBCKeyCaps;
    DWORD dwVSBFXCaps;
    DWORD dwVSBRops[DD_ROP_SPACE];
    DWORD dwSSBCaps;
    DWORD dwSSBCKeyCaps;
    DWORD dwSSBFXCaps;
    DWORD dwSSBRops[DD_ROP_SPACE];
    DWORD dwMaxVideoPorts;
    DWORD dwCurrVideoPorts;
    DWORD dwSVBCaps2;
    DWORD dwNLVBCaps;
    DWORD dwNLVBCaps2;
    DWORD dwNLVBCKeyCaps;
    DWORD dwNLVBFXCaps;
    DWORD dwNLVBRops[DD_ROP_SPACE];
    DDSCAPS2 ddsCaps;
} DDCAPS_DX7, *LPDDCAPS_DX7;
typedef DDCAPS_DX7 DDCAPS;
typedef DDCAPS *LPDDCAPS;

// ---------------------------------------------------------------- flags
#define DDSCL_FULLSCREEN 0x00000001l
#define DDSCL_ALLOWREBOOT 0x00000002l
#define DDSCL_NOWINDOWCHANGES 0x00000004l
#define DDSCL_NORMAL 0x00000008l
// Exclusive mode goes together with DDSCL_FULLSCREEN, while a windowed program passes DDSCL_NORMAL
// instead. The level has to be set before surfaces are created, otherwise DirectDraw answers
// DDERR_NOCOOPERATIVELEVELSET.
#define DDSCL_EXCLUSIVE 0x00000010l
#define DDSCL_ALLOWMODEX 0x00000040l
#define DDSCL_MULTITHREADED 0x00000400l
#define DDSCL_FPUSETUP 0x00000800l

#define DDENUM_ATTACHEDSECONDARYDEVICES 0x00000001l
#define DDENUM_DETACHEDSECONDARYDEVICES 0x00000002l
#define DDENUM_NONDISPLAYDEVICES 0x00000004l

#define DDEDM_REFRESHRATES 0x00000001l

// Zero, so it is the default and cannot be detected with an & test.
#define DDLOCK_SURFACEMEMORYPTR 0x00000000l
#define DDLOCK_WAIT 0x00000001l
#define DDLOCK_EVENT 0x00000002l
#define DDLOCK_READONLY 0x00000010l
#define DDLOCK_WRITEONLY 0x00000020l
#define DDLOCK_NOSYSLOCK 0x00000800l
#define DDLOCK_DISCARDCONTENTS 0x00002000l

#define DDBLT_COLORFILL 0x00000400l
#define DDBLT_DDFX 0x00000800l
#define DDBLT_WAIT 0x01000000l

#define DDFLIP_WAIT 0x00000001l
#define DDFLIP_NOVSYNC 0x00000008l

#define DDGBS_CANBLT 0x00000001l
#define DDGBS_ISBLTDONE 0x00000002l

#define DDWAITVB_BLOCKBEGIN 0x00000001l
#define DDWAITVB_BLOCKEND 0x00000004l

// dwSize must be set before use. For a DDBLT_COLORFILL blit the member that matters is
// dwFillColor, a raw pixel in the destination's format: pure red is 0xF800 on a 5-6-5 surface but
// 0x00FF0000 on a 32-bit one with the usual masks.
typedef struct _DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwZBufferOpCode;
    DWORD dwZBufferLow;
    DWORD dwZBufferHigh;
    DWORD dwZBufferBaseDest;
    DWORD dwZDestConstBitDepth;
    DWORD dwZDestConst;
    DWORD dwZSrcConstBitDepth;
    DWORD dwZSrcConst;
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    DWORD dwAlphaDestConst;
    DWORD dwAlphaSrcConstBitDepth;
    DWORD dwAlphaSrcConst;
    DWORD dwFillColor;
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
} DDBLTFX, *LPDDBLTFX;

// ---------------------------------------------------------------- interfaces
struct IDirectDraw7;
struct IDirectDrawSurface7;
struct IDirectDrawClipper;
typedef IDirectDraw7 *LPDIRECTDRAW7;
typedef IDirectDrawSurface7 *LPDIRECTDRAWSURFACE7;
typedef IDirectDrawClipper *LPDIRECTDRAWCLIPPER;

typedef BOOL(WINAPI *LPDDENUMCALLBACKEXA)(GUID *guid, LPSTR description, LPSTR name, LPVOID context,
                                          HMONITOR monitor);
// The description is passed by pointer and belongs to the enumerator, so a callback that wants to
// keep a mode copies the structure.
typedef HRESULT(WINAPI *LPDDENUMMODESCALLBACK2)(LPDDSURFACEDESC2 desc, LPVOID context);
// The surface arrives with a reference that the callback has to release, or keep and release
// later.
typedef HRESULT(WINAPI *LPDDENUMSURFACESCALLBACK7)(LPDIRECTDRAWSURFACE7 surface,
                                                   LPDDSURFACEDESC2 desc, LPVOID context);

struct IDirectDrawClipper : IUnknown {
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
    virtual HRESULT GetHWnd(HWND *window) = 0;

protected:
    // Protected and not virtual: deleting through an interface pointer does not compile, which
    // leaves Release() as the way to end an object's life.
    ~IDirectDrawClipper() = default;
};

// Methods are called through the vtable in the order declared here. Implementation and callers
// must be built against the same declaration, and inserting or moving a method shifts the slots
// after it.
struct IDirectDrawSurface7 : IUnknown {
    virtual HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE7 surface) = 0;
    // For a colour fill the source and its rectangle are null and fx carries the colour. A null
    // destination rectangle means the whole surface.
    virtual HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect,
                        DWORD flags, LPDDBLTFX fx) = 0;
    virtual HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE7 surface) = 0;
    virtual HRESULT Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) = 0;
    // Returns the surface with an added reference, so the caller releases it separately from the
    // surface it was found on.
    virtual HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7 *surface) = 0;
    virtual HRESULT GetBltStatus(DWORD flags) = 0;
    virtual HRESULT GetCaps(LPDDSCAPS2 caps) = 0;
    virtual HRESULT GetClipper(LPDIRECTDRAWCLIPPER *clipper) = 0;
    virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) = 0;
    virtual HRESULT IsLost() = 0;
    // Pair each successful Lock with an Unlock before blitting or flipping the surface. desc needs
    // its dwSize set on entry and receives the pitch and the pixel address.
    virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) = 0;
    virtual HRESULT Unlock(LPRECT rect) = 0;

protected:
    ~IDirectDrawSurface7() = default;
};

struct IDirectDraw7 : IUnknown {
    virtual HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER *clipper, IUnknown *outer) = 0;
    virtual HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7 *surface,
                                  IUnknown *outer) = 0;
    virtual HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 desc, LPVOID context,
                                     LPDDENUMMODESCALLBACK2 callback) = 0;
    virtual HRESULT FlipToGDISurface() = 0;
    virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) = 0;
    virtual HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    // Comes first after creation, ahead of SetDisplayMode and CreateSurface, because both depend
    // on the level chosen here.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate,
                                   DWORD flags) = 0;
    virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
    virtual HRESULT GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) = 0;
    virtual HRESULT RestoreAllSurfaces() = 0;
    virtual HRESULT TestCooperativeLevel() = 0;

protected:
    ~IDirectDraw7() = default;
};

#ifdef __cplusplus
extern "C" {
#endif
HRESULT WINAPI DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD flags);
// On success the object is stored through directDraw and belongs to the caller, who releases it.
// iid names the interface wanted, IID_IDirectDraw7 here, and outer is null because aggregation is
// not supported.
HRESULT WINAPI DirectDrawCreateEx(GUID *guid, LPVOID *directDraw, REFIID iid, IUnknown *outer);
#ifdef __cplusplus
}
#endif
