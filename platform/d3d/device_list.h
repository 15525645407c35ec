// The Direct3D devices a driver offers and what each reports of itself.
#pragma once

#include "platform/d3d/gl/renderer.h"
#include "platform/machine/machine_profile.h"

#include <d3d.h>

#include <vector>

namespace platform::d3d {

// The devices of a driver: those its profile gives, or RGB Emulation and,
// when BOBLING_ENABLE_REFERENCE_DEVICE=1, the reference device, both drawn by
// the rasterizer; the host's driver 0 adds the HAL and T&L HAL devices, drawn
// by OpenGL, where the host's OpenGL is offered to the program
// (host::HostGlOffered, asking the host's OpenGL only then).
std::vector<DeviceProfile> DevicesOfDriver(int driverIndex);

// The device of the driver with that GUID; false when there is none.
bool FindDevice(int driverIndex, REFCLSID guid, DeviceProfile *device);

// The description a device gives in EnumDevices and GetCaps.
D3DDEVICEDESC7 DescribeDevice(const DeviceProfile &device);

// A device's z-buffer and texture formats (its profile's, else the defaults).
std::vector<DDPIXELFORMAT> ZBufferFormatsOf(const DeviceProfile &device);
std::vector<DDPIXELFORMAT> TextureFormatsOf(const DeviceProfile &device);

} // namespace platform::d3d
