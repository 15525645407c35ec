/*
 * Keeps a device's render states and texture-stage states in DWORD tables indexed directly by the
 * Direct3D enum value. The constructor fills both tables, and a render state missing from the
 * defaults table keeps a marker that SetRenderState and GetRenderState refuse, so that table is
 * also the list of accepted states. The setters check the state and stage numbers but store values
 * as given. ToRaster gathers the part the rasterizer needs into one RasterState for a draw.
 */
#include "platform/d3d/device_state.h"

namespace platform::d3d {
namespace {

// One row of the defaults table. Adding a row makes a state settable and readable, and removing
// one makes both calls fail for it. The constructor indexes render_ with the state unchecked, so
// it must stay below kRenderStates.
struct RenderStateDefault {
    D3DRENDERSTATETYPE state;
    // States that hold a float carry its bit pattern, as SetRenderState takes them: FOGEND's
    // 0x3F800000 stands for 1.0f and must not be read as an integer.
    DWORD value;
};

// Every render state the device accepts, with its value on a new device.
const RenderStateDefault kRenderStateDefaults[] = {
    {D3DRENDERSTATE_ANTIALIAS, 0},
    {D3DRENDERSTATE_TEXTUREPERSPECTIVE, TRUE},
    {D3DRENDERSTATE_ZENABLE, FALSE}, // TRUE with a z-buffer, set by the constructor
    {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},
    {D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRENDERSTATE_LINEPATTERN, 0},
    {D3DRENDERSTATE_ZWRITEENABLE, TRUE},
    {D3DRENDERSTATE_ALPHATESTENABLE, FALSE},
    {D3DRENDERSTATE_LASTPIXEL, TRUE},
    {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
    {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO},
    {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
    {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRENDERSTATE_ALPHAREF, 0},
    {D3DRENDERSTATE_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRENDERSTATE_DITHERENABLE, FALSE},
    {D3DRENDERSTATE_ALPHABLENDENABLE, FALSE},
    {D3DRENDERSTATE_FOGENABLE, FALSE},
    {D3DRENDERSTATE_SPECULARENABLE, FALSE},
    {D3DRENDERSTATE_ZVISIBLE, FALSE},
    {D3DRENDERSTATE_STIPPLEDALPHA, FALSE},
    {D3DRENDERSTATE_FOGCOLOR, 0},
    {D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRENDERSTATE_FOGSTART, 0},
    {D3DRENDERSTATE_FOGEND, 0x3F800000}, // 1.0f
    {D3DRENDERSTATE_FOGDENSITY, 0x3F800000},
    {D3DRENDERSTATE_EDGEANTIALIAS, FALSE},
    {D3DRENDERSTATE_COLORKEYENABLE, FALSE},
    {D3DRENDERSTATE_ZBIAS, 0},
    {D3DRENDERSTATE_RANGEFOGENABLE, FALSE},
    {D3DRENDERSTATE_STENCILENABLE, FALSE},
    {D3DRENDERSTATE_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRENDERSTATE_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRENDERSTATE_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRENDERSTATE_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRENDERSTATE_STENCILREF, 0},
    {D3DRENDERSTATE_STENCILMASK, 0xFFFFFFFF},
    {D3DRENDERSTATE_STENCILWRITEMASK, 0xFFFFFFFF},
    {D3DRENDERSTATE_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRENDERSTATE_WRAP0, 0},
    {D3DRENDERSTATE_WRAP1, 0},
    {D3DRENDERSTATE_WRAP2, 0},
    {D3DRENDERSTATE_WRAP3, 0},
    {D3DRENDERSTATE_WRAP4, 0},
    {D3DRENDERSTATE_WRAP5, 0},
    {D3DRENDERSTATE_WRAP6, 0},
    {D3DRENDERSTATE_WRAP7, 0},
    {D3DRENDERSTATE_CLIPPING, TRUE},
    {D3DRENDERSTATE_LIGHTING, TRUE},
    {D3DRENDERSTATE_EXTENTS, FALSE},
    {D3DRENDERSTATE_AMBIENT, 0},
    {D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRENDERSTATE_COLORVERTEX, TRUE},
    {D3DRENDERSTATE_LOCALVIEWER, TRUE},
    {D3DRENDERSTATE_NORMALIZENORMALS, FALSE},
    {D3DRENDERSTATE_COLORKEYBLENDENABLE, FALSE},
    {D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, 1},  // D3DMCS_COLOR1
    {D3DRENDERSTATE_SPECULARMATERIALSOURCE, 2}, // D3DMCS_COLOR2
    {D3DRENDERSTATE_AMBIENTMATERIALSOURCE, 0},  // D3DMCS_MATERIAL
    {D3DRENDERSTATE_EMISSIVEMATERIALSOURCE, 0},
    {D3DRENDERSTATE_VERTEXBLEND, 0},
    {D3DRENDERSTATE_CLIPPLANEENABLE, 0},
};

// A marker for render states the device does not know; no real value uses it.
constexpr DWORD kUnknownState = 0xDEADBEEF;

// The upper bound matches kStageStates, which is the last state plus one, so a state accepted here
// is a valid index into a stage's array. State 0 is refused, since COLOROP is 1.
bool KnownStageState(DWORD state) {
    return state >= D3DTSS_COLOROP && state <= D3DTSS_TEXTURETRANSFORMFLAGS;
}

// A nonzero value counts as set, so a program that passes 2 for a boolean state turns it on just
// as TRUE does.
bool Flag(DWORD value) {
    return value != FALSE;
}

} // namespace

// The order matters: the marker goes everywhere first, the table then overwrites the accepted
// states, and ZENABLE is corrected last because the table's value for it ignores the z-buffer.
DeviceState::DeviceState(bool zBufferAttached) {
    render_.fill(kUnknownState);
    for (const RenderStateDefault &entry : kRenderStateDefaults)
        render_[entry.state] = entry.value;
    render_[D3DRENDERSTATE_ZENABLE] = zBufferAttached ? D3DZB_TRUE : D3DZB_FALSE;
    for (DWORD stage = 0; stage < kTextureStages; ++stage) {
        std::array<DWORD, kStageStates> &s = stages_[stage];
        s.fill(0);
        // Only stage 0 starts enabled. Its CURRENT argument is the diffuse colour, as no stage
        // precedes it, so a new device draws texture times diffuse, with alpha taken from the
        // texture.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number: stage 0 reads set
        // 0, stage 1 reads set 1.
        s[D3DTSS_TEXCOORDINDEX] = stage;
        s[D3DTSS_ADDRESS] = s[D3DTSS_ADDRESSU] = s[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DTSS_MAGFILTER] = D3DTFG_POINT;
        s[D3DTSS_MINFILTER] = D3DTFN_POINT;
        s[D3DTSS_MIPFILTER] = D3DTFP_NONE;
        s[D3DTSS_MAXANISOTROPY] = 1;
    }
}

// The range test must come first, as it keeps the lookup of the marker inside the array. The cast
// to an unsigned type makes a negative state fail that test too.
HRESULT DeviceState::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (static_cast<DWORD>(state) >= kRenderStates || render_[state] == kUnknownState)
        return DDERR_INVALIDPARAMS;
    render_[state] = value;
    return D3D_OK;
}

// On failure *value is left untouched, and a null pointer is refused before anything is looked up.
HRESULT DeviceState::GetRenderState(D3DRENDERSTATETYPE state, DWORD *value) const {
    if (value == nullptr || static_cast<DWORD>(state) >= kRenderStates ||
        render_[state] == kUnknownState)
        return DDERR_INVALIDPARAMS;
    *value = render_[state];
    return D3D_OK;
}

HRESULT DeviceState::SetStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
    if (stage >= kTextureStages || !KnownStageState(state))
        return DDERR_INVALIDPARAMS;
    // The value itself is not validated here, so an odd operation or filter number is stored and
    // later handed to the rasterizer by ToRaster.
    stages_[stage][state] = value;
    // ADDRESS sets both directions at once.
    if (state == D3DTSS_ADDRESS)
        stages_[stage][D3DTSS_ADDRESSU] = stages_[stage][D3DTSS_ADDRESSV] = value;
    return D3D_OK;
}

// ADDRESS reads back the last value written to ADDRESS itself; a later write to ADDRESSU or
// ADDRESSV alone does not change it.
HRESULT DeviceState::GetStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                   DWORD *value) const {
    if (value == nullptr || stage >= kTextureStages || !KnownStageState(state))
        return DDERR_INVALIDPARAMS;
    *value = stages_[stage][state];
    return D3D_OK;
}

// Returns a snapshot by value, so later Set calls do not alter a state already handed out. States
// without a line here, such as fog and stencil, are reached through GetRenderState.
raster::RasterState DeviceState::ToRaster() const {
    raster::RasterState out;
    out.cullMode = render_[D3DRENDERSTATE_CULLMODE];
    out.shadeMode = render_[D3DRENDERSTATE_SHADEMODE];
    // ZENABLE is an enumeration, not a boolean: D3DZB_USEW also turns depth testing on, with no
    // distinction from D3DZB_TRUE.
    out.zEnable = render_[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE;
    out.zWriteEnable = Flag(render_[D3DRENDERSTATE_ZWRITEENABLE]);
    out.zFunc = render_[D3DRENDERSTATE_ZFUNC];
    out.alphaTestEnable = Flag(render_[D3DRENDERSTATE_ALPHATESTENABLE]);
    out.alphaRef = render_[D3DRENDERSTATE_ALPHAREF];
    out.alphaFunc = render_[D3DRENDERSTATE_ALPHAFUNC];
    out.alphaBlendEnable = Flag(render_[D3DRENDERSTATE_ALPHABLENDENABLE]);
    out.srcBlend = render_[D3DRENDERSTATE_SRCBLEND];
    out.destBlend = render_[D3DRENDERSTATE_DESTBLEND];
    out.ditherEnable = Flag(render_[D3DRENDERSTATE_DITHERENABLE]);
    out.specularEnable = Flag(render_[D3DRENDERSTATE_SPECULARENABLE]);
    out.textureFactor = render_[D3DRENDERSTATE_TEXTUREFACTOR];
    // Copies just the stages the rasterizer has. kRasterStages must not exceed kTextureStages, or
    // stages_ would be read past its end.
    for (int stage = 0; stage < raster::kRasterStages; ++stage) {
        const std::array<DWORD, kStageStates> &s = stages_[stage];
        raster::StageState &r = out.stages[stage];
        r.colourOp = s[D3DTSS_COLOROP];
        r.colourArg1 = s[D3DTSS_COLORARG1];
        r.colourArg2 = s[D3DTSS_COLORARG2];
        r.alphaOp = s[D3DTSS_ALPHAOP];
        r.alphaArg1 = s[D3DTSS_ALPHAARG1];
        r.alphaArg2 = s[D3DTSS_ALPHAARG2];
        // The separate directions are enough, because SetStageState copies a write of ADDRESS into
        // both.
        r.addressU = s[D3DTSS_ADDRESSU];
        r.addressV = s[D3DTSS_ADDRESSV];
        r.magFilter = s[D3DTSS_MAGFILTER];
        r.minFilter = s[D3DTSS_MINFILTER];
    }
    return out;
}

} // namespace platform::d3d
