// A synthetic frame shaped like the demonstration's, drawn as the program
// draws it: 640x480x32 with a 16-bit z-buffer; two bilinear 256x256 565
// textured quads; a 50x50 water grid as 49 indexed strips, drawn twice
// (SRCALPHA/INVSRCALPHA with specular, then ONE/ONE); five meshes of about
// 800 triangles in 164 strips; a text window of 300 small 4444-textured
// blended quads; the blit to the primary. 921 draw calls.
//
// The same frame at the desktop sizes people run full screen (1920x1080,
// 2560x1440): the scene stretched to the target, the text at its own size,
// as the program draws them. Each size on the RGB Emulation device with one
// rasterizer thread, two, and as many as the processor has, and on the HAL
// device drawn by OpenGL (threads=0; on llvmpipe that is the processor too):
// DemonstrationFrame/width/height/threads.
#include "platform/d3d/raster/workers.h"
#include "platform/testing/test_api.h"
#include "tests/support/software_device.h"

#include <benchmark/benchmark.h>
#include <d3d.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The frame is laid out on this size and stretched to the target's.
constexpr float kLayoutWidth = 640, kLayoutHeight = 480;

D3DTLVERTEX Vertex(float x, float y, float z, float rhw, D3DCOLOR colour, D3DCOLOR specular,
                   float u, float v) {
    D3DTLVERTEX t{};
    t.sx = x;
    t.sy = y;
    t.sz = z;
    t.rhw = rhw;
    t.color = colour;
    t.specular = specular;
    t.tu = u;
    t.tv = v;
    return t;
}

// The device, target and z-buffer come from the rendering tests' set-up.
struct Frame : test_support::SoftwareDevice {
    const int width, height;
    const bool onOpenGl; // the HAL device drawn by OpenGL, else RGB Emulation
    IDirectDrawSurface7 *primary = nullptr;
    IDirectDrawSurface7 *floor = nullptr, *wall = nullptr, *font = nullptr;
    IDirect3DVertexBuffer7 *water = nullptr, *meshes[5] = {};
    std::vector<WORD> waterIndices, meshIndices;
    std::vector<D3DTLVERTEX> text;
    bool ready = false;

    Frame(int width, int height, bool onOpenGl)
        : width(width), height(height), onOpenGl(onOpenGl) {}
    ~Frame() {
        if (ready)
            platform::test::Reset();
    }
    // A layout position on the target.
    float X(float x) const { return x * static_cast<float>(width) / kLayoutWidth; }
    float Y(float y) const { return y * static_cast<float>(height) / kLayoutHeight; }

    static void FillTexture(IDirectDrawSurface7 *surface, uint16_t seed) {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof(d);
        if (surface->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK)
            return;
        for (DWORD y = 0; y < d.dwHeight; ++y) {
            auto *row =
                reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(d.lpSurface) + y * d.lPitch);
            for (DWORD x = 0; x < d.dwWidth; ++x)
                row[x] = static_cast<uint16_t>((x * 7 + y * 13) ^ seed);
        }
        surface->Unlock(nullptr);
    }

    bool Build() {
        platform::test::Reset();
        // A desktop of the frame's size, as full screen at the desktop's size has.
        platform::MachineProfile profile;
        profile.desktopWidth = width;
        profile.desktopHeight = height;
        profile.desktopBpp = 32;
        profile.drivers = {test_support::DriverWithOpenGlHal()};
        platform::test::UseProfile(profile);
        if (!CreateDevice(static_cast<DWORD>(width), static_cast<DWORD>(height), true,
                          onOpenGl ? IID_IDirect3DHALDevice : IID_IDirect3DRGBDevice))
            return false;
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        if (directDraw->CreateSurface(&desc, &primary, nullptr) != DD_OK)
            return false;
        const DDPIXELFORMAT r565 = test_support::RgbFormat(16, 0xF800, 0x07E0, 0x001F);
        const DDPIXELFORMAT a4444 = test_support::RgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
        const DWORD texture = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
        floor = CreateSurface(256, 256, texture, r565);
        wall = CreateSurface(256, 256, texture, r565);
        font = CreateSurface(256, 256, texture, a4444);
        if (!floor || !wall || !font)
            return false;
        FillTexture(floor, 0x1234);
        FillTexture(wall, 0x4321);
        FillTexture(font, 0x8F0F);
        BuildWater();
        BuildMesh();
        BuildText();
        ready = true;
        return true;
    }

    IDirect3DVertexBuffer7 *Buffer(const std::vector<D3DTLVERTEX> &vertices) {
        D3DVERTEXBUFFERDESC desc{sizeof(desc), D3DVBCAPS_SYSTEMMEMORY | D3DVBCAPS_WRITEONLY,
                                 D3DFVF_TLVERTEX, static_cast<DWORD>(vertices.size())};
        IDirect3DVertexBuffer7 *buffer = nullptr;
        void *data = nullptr;
        if (direct3D->CreateVertexBuffer(&desc, &buffer, 0) != D3D_OK ||
            buffer->Lock(DDLOCK_WRITEONLY | DDLOCK_WAIT, &data, nullptr) != D3D_OK)
            return buffer;
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(D3DTLVERTEX));
        buffer->Unlock();
        return buffer;
    }

    void BuildWater() {
        std::vector<D3DTLVERTEX> vertices;
        for (int j = 0; j < 50; ++j) {
            for (int i = 0; i < 50; ++i) {
                const float depth = 1.0f + j / 49.0f;
                const float x = 320 + (i - 24.5f) * 12.0f / depth, y = 200 + 260.0f / depth - 120;
                const auto c = static_cast<D3DCOLOR>(0x80203060 + ((i * 3 + j * 5) & 0x1F));
                vertices.push_back(Vertex(X(x), Y(y + std::sin(i * 0.7f) * 3), 0.3f + j * 0.005f,
                                          1 / depth, c, 0x00404040 + ((i * j) & 0x3F), 0, 0));
            }
        }
        water = Buffer(vertices);
        for (int j = 0; j < 49; ++j) {
            for (int i = 0; i < 50; ++i) {
                waterIndices.push_back(static_cast<WORD>((j + 1) * 50 + i));
                waterIndices.push_back(static_cast<WORD>(j * 50 + i));
            }
        }
    }

    // Five blobs, each a band of 164 strips of 7 vertices (5 triangles each),
    // 820 triangles, about 80 pixels across.
    void BuildMesh() {
        const int rings = 165, segments = 4;
        for (int m = 0; m < 5; ++m) {
            const float cx = 90.0f + m * 115, cy = 250.0f + (m % 2) * 60;
            std::vector<D3DTLVERTEX> vertices;
            for (int r = 0; r < rings; ++r) {
                for (int s = 0; s < segments; ++s) {
                    const float a = r * 6.2831853f / (rings - 1), b = (s - 1.5f) * 0.35f;
                    const float x = std::cos(a) * std::cos(b) * 40,
                                y = std::sin(b) * 40 + std::sin(a) * 10;
                    const auto shade =
                        static_cast<D3DCOLOR>(0xFF000000 | (0x40 + (r * 3 & 0x7F)) << 16 | 0x6040);
                    vertices.push_back(
                        Vertex(X(cx + x), Y(cy + y), 0.2f + 0.001f * s, 1, shade, 0, 0, 0));
                }
            }
            meshes[m] = Buffer(vertices);
        }
        for (int r = 0; r + 1 < rings; ++r) {
            for (int s = 0; s < segments - 1; ++s) {
                meshIndices.push_back(static_cast<WORD>(r * segments + s));
                meshIndices.push_back(static_cast<WORD>((r + 1) * segments + s));
            }
            meshIndices.push_back(static_cast<WORD>(r * segments + segments - 1));
        }
    }

    void BuildText() {
        for (int q = 0; q < 300; ++q) {
            const float x = 40 + (q % 50) * 11.0f, y = 20 + (q / 50) * 14.0f;
            const float u = (q % 16) / 16.0f, v = (q / 16 % 16) / 16.0f, d = 1 / 16.0f;
            const D3DTLVERTEX a = Vertex(x, y, 0, 1, 0xFFFFFFFF, 0, u, v),
                              b = Vertex(x + 10, y, 0, 1, 0xFFFFFFFF, 0, u + d, v);
            const D3DTLVERTEX c = Vertex(x + 10, y + 13, 0, 1, 0xFFFFFFFF, 0, u + d, v + d),
                              e = Vertex(x, y + 13, 0, 1, 0xFFFFFFFF, 0, u, v + d);
            text.insert(text.end(), {a, b, c, a, c, e});
        }
    }

    void Quad(IDirectDrawSurface7 *texture, float top, float bottom, float nearRhw, float farRhw) {
        device->SetTexture(0, texture);
        D3DTLVERTEX v[4] = {Vertex(X(10), Y(top), 0.9f, farRhw, 0xFFC0C0C0, 0, 0, 0),
                            Vertex(X(630), Y(top), 0.9f, farRhw, 0xFFC0C0C0, 0, 2, 0),
                            Vertex(X(10), Y(bottom), 0.5f, nearRhw, 0xFFFFFFFF, 0, 0, 2),
                            Vertex(X(630), Y(bottom), 0.5f, nearRhw, 0xFFFFFFFF, 0, 2, 2)};
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0);
    }

    void Draw() {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00969696, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        Quad(wall, 10, 250, 1.0f, 1.0f);
        Quad(floor, 230, 470, 1.0f, 0.5f);
        device->SetTexture(0, nullptr);
        for (IDirect3DVertexBuffer7 *mesh : meshes) {
            for (int s = 0; s < 164; ++s)
                device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLESTRIP, mesh, 0, 165 * 4,
                                               &meshIndices[s * 7], 7, 0);
        }
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        for (int strip = 0; strip < 49; ++strip)
            device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLESTRIP, water, 0, 2500,
                                           &waterIndices[strip * 100], 100, 0);
        device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
        for (int strip = 0; strip < 49; ++strip)
            device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLESTRIP, water, 0, 2500,
                                           &waterIndices[strip * 100], 100, 0);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
        device->SetTexture(0, font);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, text.data(),
                              static_cast<DWORD>(text.size()), 0);
        device->SetTexture(0, nullptr);
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
        device->EndScene();
        // Into a window-sized corner of the desktop, as a windowed program
        // blits into its client area.
        RECT client = {0, 0, width, height};
        if (primary)
            primary->Blt(&client, target, nullptr, DDBLT_WAIT, nullptr);
    }
};

// Arguments: width, height, rasterizer threads (0: the HAL device on OpenGL).
void DemonstrationFrame(benchmark::State &state) {
    // One frame at a time: a new size or device rebuilds it from a fresh stand-in.
    static std::unique_ptr<Frame> frame;
    const auto width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool onOpenGl = state.range(2) == 0;
    if (!frame || frame->width != width || frame->height != height || frame->onOpenGl != onOpenGl) {
        frame.reset(); // before the next one resets the stand-in
        frame = std::make_unique<Frame>(width, height, onOpenGl);
        if (!frame->Build()) {
            frame.reset();
            state.SkipWithError("could not set up DirectDraw and Direct3D");
            return;
        }
    }
    if (!onOpenGl)
        platform::d3d::raster::SetWorkerThreads(static_cast<int>(state.range(2)));
    for (auto _ : state)
        frame->Draw();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Sizes(benchmark::internal::Benchmark *benchmark) {
    const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (const auto &[width, height] : {std::pair{640, 480}, {1920, 1080}, {2560, 1440}}) {
        benchmark->Args({width, height, 1});
        benchmark->Args({width, height, 2});
        if (processors > 2)
            benchmark->Args({width, height, processors});
        benchmark->Args({width, height, 0});
    }
}
BENCHMARK(DemonstrationFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
