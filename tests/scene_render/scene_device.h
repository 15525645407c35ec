// A 32-bit render target with a 16-bit z-buffer and the software device (or
// the HAL device drawn by OpenGL), set up the way the framework sets them up,
// with the scene's InitView run on it.
// Frames are rendered on a fixed clock with a seeded rand.
#pragma once

#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "platform/testing/test_api.h"
#include "scene/boblings.h"
#include "scene/scene_state.h"
#include "scene/water.h"
#include "tests/support/software_device.h"
#include "text/textrel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace scene_test {

// The clock of every rendered frame: the light is half-way up its swing.
const uint64_t kFrameClock = 5000000;

struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // X8R8G8B8, top row first
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

class SceneDeviceTest : public ::testing::Test, protected test_support::SoftwareDevice {
protected:
    bool viewReady = false;
    GUID deviceGuid = IID_IDirect3DRGBDevice; // the device CreateDevice makes

    void SetUp() override {
        platform::test::Reset();
        test_support::UseRenderingMachine();
        savedScene_ = g_scene;
        std::memcpy(savedBoblings_, g_boblings, sizeof(g_boblings));
        std::memset(&ShellState, 0, sizeof(ShellState));
        ShellState.setting = -1;
        D3DFEEmptyTextureTable();
        WaterInit();
        platform::test::SetFakeClock(kFrameClock);
    }

    void TearDown() override {
        if (viewReady)
            FreeView();
        viewReady = false;
        ReleaseTextures();
        ReleaseDevice();
        std::memset(&ShellState, 0, sizeof(ShellState));
        g_scene = savedScene_;
        std::memcpy(g_boblings, savedBoblings_, sizeof(g_boblings));
        platform::test::Reset();
    }

    // The framework empties its texture table before every rebuild.
    static void ReleaseTextures() {
        for (int i = 0; i < TextureTable.textureCount; ++i)
            TextureTable.textures[i]->Release();
        D3DFEEmptyTextureTable();
    }

    // Device and target of width x height, as the framework makes them.
    bool CreateDevice(DWORD width, DWORD height) {
        if (!SoftwareDevice::CreateDevice(width, height, true, deviceGuid))
            return false;
        // The enumeration's record of the device: textures of a hardware
        // device are managed.
        ShellState.devices[0][0].hardware = deviceGuid == IID_IDirect3DHALDevice;
        ShellState.directDraw = directDraw;
        ShellState.direct3D = direct3D;
        ShellState.device = device;
        return true;
    }

    // The scene set up on a fresh device, as after the framework's set-up.
    bool StartView(DWORD width, DWORD height) {
        if (!CreateDevice(width, height))
            return false;
        viewReady = InitView(directDraw, direct3D, device, width, height) == TRUE;
        return viewReady;
    }

    // The framework's release and set-up again, on the same device.
    void RebuildView(DWORD width, DWORD height) {
        FreeView();
        ReleaseTextures();
        viewReady = InitView(directDraw, direct3D, device, width, height) == TRUE;
    }

    // One frame, cleared as the framework clears it, on the fixed clock.
    Frame Render(BOOL *result = nullptr) {
        platform::test::SetFakeClock(kFrameClock);
        srand(1);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        BOOL drawn = RenderScene(device);
        if (result)
            *result = drawn;
        return ReadTarget();
    }

    Frame ReadTarget() {
        Frame frame;
        DDSURFACEDESC2 locked{};
        locked.dwSize = sizeof(locked);
        if (target->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK)
            return frame;
        frame.width = int(locked.dwWidth);
        frame.height = int(locked.dwHeight);
        for (int y = 0; y < frame.height; ++y) {
            const uint32_t *row = reinterpret_cast<const uint32_t *>(
                static_cast<const uint8_t *>(locked.lpSurface) + y * locked.lPitch);
            for (int x = 0; x < frame.width; ++x)
                frame.pixels.push_back(row[x] & 0xFFFFFF);
        }
        target->Unlock(nullptr);
        return frame;
    }

    // A copy of a vertex buffer's contents; empty when it is missing.
    static std::vector<D3DTLVERTEX> Vertices(IDirect3DVertexBuffer7 *buffer, size_t count) {
        std::vector<D3DTLVERTEX> copy;
        void *data = nullptr;
        if (buffer == nullptr || FAILED(buffer->Lock(DDLOCK_READONLY, &data, nullptr)))
            return copy;
        const D3DTLVERTEX *vertices = static_cast<const D3DTLVERTEX *>(data);
        copy.assign(vertices, vertices + count);
        buffer->Unlock();
        return copy;
    }

    // The water as lit, from buffer 1 after a frame of step 3, which prepares nothing.
    std::vector<D3DTLVERTEX> LitWater() {
        g_scene.step = 3;
        Render();
        return Vertices(g_scene.waterBuffer1, WATER_VERTEX_COUNT);
    }

private:
    SceneState savedScene_;
    BoblingInstance savedBoblings_[BOBLING_TABLE_SIZE];
};

} // namespace scene_test
