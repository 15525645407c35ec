/*
 * Decides which Direct3D devices a display driver offers and what each reports about itself.
 * DevicesOfDriver takes the list from the machine profile if that gives one, and otherwise builds
 * it from software devices and, for the host's own driver, hardware ones. FindDevice searches the
 * same list by GUID, so a program can only find a device that is also listed. The resulting
 * DeviceProfile then feeds DescribeDevice and the two format lookups, which fall back to defaults
 * where the profile says nothing.
 */
#include "platform/d3d/device_list.h"

#include "platform/d3d/formats.h"
#include "platform/d3d/gl/renderer.h"
#include "platform/d3d/raster/clip.h"
#include "platform/ddraw/surface.h"
#include "platform/host/gl_context.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::d3d {
namespace {

// Fields not set here keep the defaults of DeviceProfile, and DescribeDevice fills in the
// rasterizer's texture limit if the size is zero.
DeviceProfile SoftwareDevice(const char *name, const char *description, const GUID &guid) {
    DeviceProfile device;
    device.name = name;
    device.description = description;
    device.guid = guid;
    return device;
}

// The largest texture side the rasterizer samples.
constexpr DWORD kRasterMaxTextureSize = 2048;

// Only the exact text 1 switches a feature on; an unset variable, or a value such as true or 01,
// leaves it off.
bool Switched(const char *environmentVariable) {
    const char *value = std::getenv(environmentVariable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// The HAL and T&L HAL devices where the host's OpenGL is offered to the
// program. They come after the software devices, as Windows lists them.
void AddHardwareDevices(std::vector<DeviceProfile> *devices) {
    if (!host::HostGlOffered())
        return;
    // The host's renderer is probed only once OpenGL is known to be offered, so the early return
    // above also avoids the probe.
    const gl::GlRenderer &host = gl::ProbeRenderer();
    DeviceProfile hal;
    hal.name = "Direct3D HAL";
    hal.description = "Microsoft Direct3D Hardware acceleration through Direct3D HAL";
    hal.guid = IID_IDirect3DHALDevice;
    hal.hardware = true;
    hal.renderer = DeviceRenderer::OpenGL;
    // The lower bound is applied while the value is still signed: a reported -1 would turn into a
    // huge DWORD, and a 0 would make DescribeDevice use the rasterizer's limit instead. Both
    // become 1. The upper bound keeps the promise within what a surface can be.
    hal.maxTextureSize = std::min<DWORD>(static_cast<DWORD>(std::max(host.maxTextureSize, 1)),
                                         ddraw::kMaxSurfaceSide);
    // This copies hal as it stands, so a setting meant for both devices has to be made above this
    // line.
    DeviceProfile transformAndLight = hal;
    transformAndLight.name = "Direct3D T&L HAL";
    transformAndLight.description =
        "Microsoft Direct3D Hardware Transform and Lighting acceleration capable device";
    transformAndLight.guid = IID_IDirect3DTnLHalDevice;
    transformAndLight.transformAndLight = true;
    devices->push_back(hal);
    devices->push_back(transformAndLight);
}

// What the rasterizer does for triangles.
D3DPRIMCAPS TriangleCaps() {
    // DescribeDevice uses these capabilities for hardware devices too, so a bit added here must
    // hold for OpenGL as well as for the rasterizer. Bits not set stay zero and tell the program
    // that the feature is missing.
    D3DPRIMCAPS caps{};
    caps.dwSize = sizeof(D3DPRIMCAPS);
    caps.dwMiscCaps =
        D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
    caps.dwRasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SUBPIXEL;
    const DWORD allCompares = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL |
                              D3DPCMPCAPS_LESSEQUAL | D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL |
                              D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_ALWAYS;
    caps.dwZCmpCaps = allCompares;
    caps.dwAlphaCmpCaps = allCompares;
    const DWORD blends = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                         D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA |
                         D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA |
                         D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR |
                         D3DPBLENDCAPS_INVDESTCOLOR;
    // Saturated source alpha and the two modes that set both factors are offered only as source
    // blends, so they are added here and left out of the destination list below.
    caps.dwSrcBlendCaps = blends | D3DPBLENDCAPS_SRCALPHASAT | D3DPBLENDCAPS_BOTHSRCALPHA |
                          D3DPBLENDCAPS_BOTHINVSRCALPHA;
    caps.dwDestBlendCaps = blends;
    caps.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB |
                       D3DPSHADECAPS_SPECULARFLATRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                       D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
    // The power-of-two and square-only bits are absent, which tells programs that textures of
    // other shapes are accepted.
    caps.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA;
    // No mip filter bits are set, so filtering between mip levels is not advertised.
    caps.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR |
                               D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                               D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps.dwTextureBlendCaps = D3DPTBLENDCAPS_MODULATE | D3DPTBLENDCAPS_MODULATEALPHA |
                              D3DPTBLENDCAPS_COPY | D3DPTBLENDCAPS_ADD;
    caps.dwTextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                                D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_INDEPENDENTUV;
    return caps;
}

} // namespace

// Builds a new list on each call. An index that is negative or past the profile's drivers is not
// an error but gets the built-in list. A driver with devicesGiven set returns its list as it is,
// even an empty one.
std::vector<DeviceProfile> DevicesOfDriver(int driverIndex) {
    const MachineProfile &profile = CurrentProfile();
    if (driverIndex >= 0 && static_cast<size_t>(driverIndex) < profile.drivers.size() &&
        profile.drivers[driverIndex].devicesGiven)
        return profile.drivers[driverIndex].devices;
    // The order is what a program sees when it lists devices, so the RGB device comes first and
    // the optional ones follow.
    std::vector<DeviceProfile> devices = {SoftwareDevice(
        "RGB Emulation", "Microsoft Direct3D RGB Software Emulation", IID_IDirect3DRGBDevice)};
    if (Switched("BOBLING_ENABLE_REFERENCE_DEVICE"))
        devices.push_back(SoftwareDevice("Reference Rasterizer", "Microsoft Reference Rasterizer",
                                         IID_IDirect3DRefDevice));
    // Only the host's own display driver draws on its GPU; a profile's
    // drivers are other machines.
    if (driverIndex == 0 && profile.drivers.empty())
        AddHardwareDevices(&devices);
    return devices;
}

// The first device with the GUID wins. It is copied out because the list is a temporary that ends
// with the loop, and *device is left alone when nothing matches.
bool FindDevice(int driverIndex, REFCLSID guid, DeviceProfile *device) {
    for (const DeviceProfile &candidate : DevicesOfDriver(driverIndex)) {
        if (candidate.guid == guid) {
            *device = candidate;
            return true;
        }
    }
    return false;
}

D3DDEVICEDESC7 DescribeDevice(const DeviceProfile &device) {
    D3DDEVICEDESC7 desc{};
    // These capabilities hold for all devices; the hardware and transform bits are added
    // separately because a profile can set either flag without the other.
    desc.dwDevCaps = D3DDEVCAPS_FLOATTLVERTEX | D3DDEVCAPS_EXECUTESYSTEMMEMORY |
                     D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY |
                     D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP |
                     D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX;
    if (device.hardware)
        desc.dwDevCaps |= D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                          D3DDEVCAPS_EXECUTEVIDEOMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY;
    if (device.transformAndLight)
        desc.dwDevCaps |= D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    desc.dpcTriCaps = TriangleCaps();
    desc.dpcLineCaps.dwSize = sizeof(D3DPRIMCAPS); // lines and points are not drawn
    desc.dwDeviceRenderBitDepth = device.renderBitDepths;
    desc.dwDeviceZBufferBitDepth = DDBD_16 | DDBD_24 | DDBD_32;
    desc.dwMinTextureWidth = desc.dwMinTextureHeight = 1;
    // A size of zero means the profile names no limit, and the rasterizer's 2048 is reported.
    const DWORD maxTexture = device.maxTextureSize ? device.maxTextureSize : kRasterMaxTextureSize;
    desc.dwMaxTextureWidth = desc.dwMaxTextureHeight = maxTexture;
    desc.dwMaxTextureRepeat = maxTexture;
    // With a smallest side of 1, the largest aspect ratio equals the largest side: at 2048, a 2048
    // by 1 texture is allowed.
    desc.dwMaxTextureAspectRatio = maxTexture;
    // The guard band is symmetric about zero and uses the clipper's own constant, so the reported
    // range follows any change made there.
    desc.dvGuardBandLeft = desc.dvGuardBandTop = -raster::kGuardBand;
    desc.dvGuardBandRight = desc.dvGuardBandBottom = raster::kGuardBand;
    desc.dwFVFCaps = 1; // one set of texture coordinates
    desc.dwTextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 |
                           D3DTEXOPCAPS_SELECTARG2 | D3DTEXOPCAPS_MODULATE |
                           D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X | D3DTEXOPCAPS_ADD |
                           D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_SUBTRACT |
                           D3DTEXOPCAPS_BLENDDIFFUSEALPHA | D3DTEXOPCAPS_BLENDTEXTUREALPHA;
    // Both limits come from the constant that sizes the texture array in Device::Draw, so programs
    // are not promised more stages than a draw passes on.
    desc.wMaxTextureBlendStages = raster::kRasterStages;
    desc.wMaxSimultaneousTextures = raster::kRasterStages;
    desc.dvMaxVertexW = 1e10f;
    desc.deviceGUID = device.guid;
    return desc;
}

// The flag, not the length of the list, decides. A profile can therefore give an empty list to
// describe a device without z-buffer formats, which is different from giving none and getting the
// defaults.
std::vector<DDPIXELFORMAT> ZBufferFormatsOf(const DeviceProfile &device) {
    return device.zBufferFormatsGiven ? device.zBufferFormats : DefaultZBufferFormats();
}

// Follows the same rule as the z-buffer formats; Device::EnumTextureFormats passes this list to
// the program in the order it has here.
std::vector<DDPIXELFORMAT> TextureFormatsOf(const DeviceProfile &device) {
    return device.textureFormatsGiven ? device.textureFormats : DefaultTextureFormats();
}

} // namespace platform::d3d
