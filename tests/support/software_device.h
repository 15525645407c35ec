// The device the rendering tests draw with: DirectDraw, Direct3D and the RGB
// Emulation device (or the HAL device, drawn by OpenGL) on a 32-bit
// (X8R8G8B8) system-memory target, with a 16-bit z-buffer when asked, on a
// machine with a 1600x1200x32 desktop.
#pragma once

#include "platform/testing/test_api.h"
#include "tests/support/pixel_formats.h"

#include <d3d.h>

namespace test_support {

// The HAL device as a machine profile describes it (drawn by the
// rasterizer unless the profile asks for OpenGL).
inline platform::DeviceProfile HalDevice() {
    platform::DeviceProfile hal;
    hal.name = "Direct3D HAL";
    hal.description = "Microsoft Direct3D Hardware acceleration through Direct3D HAL";
    hal.guid = IID_IDirect3DHALDevice;
    hal.hardware = true;
    return hal;
}

// A driver whose devices are RGB Emulation (the rasterizer) and the HAL
// device drawn by OpenGL.
inline platform::DriverProfile DriverWithOpenGlHal() {
    platform::DeviceProfile software;
    software.name = "RGB Emulation";
    software.description = "Microsoft Direct3D RGB Software Emulation";
    software.guid = IID_IDirect3DRGBDevice;
    platform::DeviceProfile hal = HalDevice();
    hal.renderer = platform::DeviceRenderer::OpenGL;
    platform::DriverProfile driver;
    driver.devicesGiven = true;
    driver.devices = {software, hal};
    return driver;
}

// The machine the rendering tests run on: that one driver, a 32-bit desktop.
inline void UseRenderingMachine() {
    platform::MachineProfile profile;
    profile.desktopWidth = 1600;
    profile.desktopHeight = 1200;
    profile.desktopBpp = 32;
    profile.drivers = {DriverWithOpenGlHal()};
    platform::test::UseProfile(profile);
}

struct SoftwareDevice {
    IDirectDraw7 *directDraw = nullptr;
    IDirect3D7 *direct3D = nullptr;
    IDirectDrawSurface7 *target = nullptr;
    IDirectDrawSurface7 *zBuffer = nullptr; // null without one
    IDirect3DDevice7 *device = nullptr;

    // The objects for a width x height target, the viewport over all of it;
    // false when the stand-in refused one.
    bool CreateDevice(DWORD width, DWORD height, bool withZBuffer,
                      const GUID &deviceGuid = IID_IDirect3DRGBDevice) {
        if (DirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID *>(&directDraw), IID_IDirectDraw7,
                               nullptr) != DD_OK ||
            directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL) != DD_OK ||
            directDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<LPVOID *>(&direct3D)) !=
                DD_OK)
            return false;
        target = CreateSurface(width, height,
                               DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY,
                               RgbFormat(32, 0xFF0000, 0xFF00, 0xFF));
        if (target == nullptr)
            return false;
        if (withZBuffer) {
            zBuffer = CreateSurface(width, height, DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY,
                                    DepthFormat(16, 0xFFFF));
            if (zBuffer == nullptr || target->AddAttachedSurface(zBuffer) != DD_OK)
                return false;
        }
        if (direct3D->CreateDevice(deviceGuid, target, &device) != D3D_OK)
            return false;
        D3DVIEWPORT7 viewport = {0, 0, width, height, 0.0f, 1.0f};
        device->SetViewport(&viewport);
        return true;
    }

    // A surface of this size, capabilities and format from directDraw; null
    // when refused.
    IDirectDrawSurface7 *CreateSurface(DWORD width, DWORD height, DWORD caps,
                                       const DDPIXELFORMAT &format) {
        DDSURFACEDESC2 desc = SurfaceDescription(width, height, caps, format);
        IDirectDrawSurface7 *surface = nullptr;
        return directDraw->CreateSurface(&desc, &surface, nullptr) == DD_OK ? surface : nullptr;
    }

    // Releases what CreateDevice made, the device first.
    void ReleaseDevice() {
        Release(&device);
        Release(&zBuffer);
        Release(&target);
        Release(&direct3D);
        Release(&directDraw);
    }

private:
    template <typename T> static void Release(T **object) {
        if (*object)
            (*object)->Release();
        *object = nullptr;
    }
};

} // namespace test_support
