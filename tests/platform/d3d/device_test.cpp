// The device: its creation state, scenes, drawing into real surfaces,
// clearing, texture handling, bad input and injected failures.
#include "d3d_fixture.h"
#include "platform/d3d/raster/workers.h"
#include "platform/ddraw/notifications.h"
#include "platform/ddraw/surface_access.h"

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace d3d_test {
namespace {

using Direct3DDevice = Direct3DTest;
using Direct3DDrawing = Direct3DDrawingTest;
// Each TEST_P below runs once per renderer, with the name from RendererName as its suffix. The
// TEST_F tests stay on the fixture's default RGB device.
INSTANTIATE_TEST_SUITE_P(Renderers, Direct3DDrawing,
                         ::testing::Values(platform::DeviceRenderer::Rasterizer,
                                           platform::DeviceRenderer::OpenGL),
                         RendererName);

TEST_F(Direct3DDevice, CreationStateMatchesTheMeasuredDefaults) {
    // ZENABLE is the one default in the first table that depends on the setup: it is on only when
    // the target had a z-buffer at creation. Each pass therefore builds a new device rather than
    // attaching a buffer to the old one, and UseMachine must come before CreateDevice, which needs
    // an open DirectDraw object.
    for (bool withZ : {false, true}) {
        ReleaseAll();
        UseMachine({platform::DriverProfile{}});
        const DDPIXELFORMAT z16 = DepthFormat(16, 0xFFFF);
        CreateDevice(KnownFormat(PixelFormat::R5G6B5), withZ ? &z16 : nullptr);
        struct Expected {
            D3DRENDERSTATETYPE state;
            DWORD value;
        } renderStates[] = {
            {D3DRENDERSTATE_ZENABLE, withZ ? DWORD(D3DZB_TRUE) : DWORD(D3DZB_FALSE)},
            {D3DRENDERSTATE_ZWRITEENABLE, TRUE},
            {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
            {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
            {D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD},
            {D3DRENDERSTATE_SPECULARENABLE, FALSE},
            {D3DRENDERSTATE_ALPHABLENDENABLE, FALSE},
            {D3DRENDERSTATE_FOGENABLE, FALSE},
            {D3DRENDERSTATE_DITHERENABLE, FALSE},
            {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
            {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO},
        };
        for (const Expected &e : renderStates) {
            // None of the expected values is 0xBAD, so a getter that answers D3D_OK without
            // writing its result is caught.
            DWORD value = 0xBAD;
            EXPECT_EQ(device_->GetRenderState(e.state, &value), D3D_OK);
            EXPECT_EQ(value, e.value)
                << "render state " << e.state << (withZ ? " with" : " without") << " z";
        }
        // Stage 0 starts by modulating the texture with the current colour and takes alpha from
        // the texture alone; stage 1 starts disabled, which ends the chain there. Stage 7 is
        // probed because it is the last one: stage 8 is refused in the bad input test.
        struct StageExpected {
            DWORD stage;
            D3DTEXTURESTAGESTATETYPE state;
            DWORD value;
        } stageStates[] = {
            {0, D3DTSS_COLOROP, D3DTOP_MODULATE},   {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
            {0, D3DTSS_COLORARG2, D3DTA_CURRENT},   {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
            {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},   {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
            {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},    {0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},
            {7, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP}, {0, D3DTSS_MAGFILTER, D3DTFG_POINT},
            {0, D3DTSS_MINFILTER, D3DTFN_POINT},
        };
        for (const StageExpected &e : stageStates) {
            DWORD value = 0xBAD;
            EXPECT_EQ(device_->GetTextureStageState(e.stage, e.state, &value), D3D_OK);
            EXPECT_EQ(value, e.value) << "stage " << e.stage << " state " << e.state;
        }
    }
}

TEST_F(Direct3DDevice, ScenesDoNotNest) {
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8));
    EXPECT_EQ(device_->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    // The refused BeginScene must leave the open scene as it was, so the EndScene after it still
    // succeeds.
    EXPECT_EQ(device_->BeginScene(), D3DERR_SCENE_IN_SCENE);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    // The triangle covers pixel (1, 1), so a zero there shows that the refused draw wrote nothing.
    D3DTLVERTEX v[3] = {Vertex(0, 0), Vertex(32, 0), Vertex(0, 32)};
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0),
              D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(PixelAt(target_, 1, 1), 0u);
}

TEST_P(Direct3DDrawing, DrawsStripsFansAndIndexedBuffersIntoTheTarget) {
    CreateDevice(KnownFormat(PixelFormat::R5G6B5));
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // A strip over the top half, a fan over the bottom-left quarter.
    D3DTLVERTEX strip[4] = {Vertex(0, 0, 0xFFFF0000), Vertex(32, 0, 0xFFFF0000),
                            Vertex(0, 16, 0xFFFF0000), Vertex(32, 16, 0xFFFF0000)};
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, strip, 4, 0), D3D_OK);
    D3DTLVERTEX fan[4] = {Vertex(0, 16, 0xFF00FF00), Vertex(16, 16, 0xFF00FF00),
                          Vertex(16, 32, 0xFF00FF00), Vertex(0, 32, 0xFF00FF00)};
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, fan, 4, 0), D3D_OK);
    // An indexed vertex buffer over the bottom-right quarter.
    D3DVERTEXBUFFERDESC desc{sizeof(desc), D3DVBCAPS_SYSTEMMEMORY | D3DVBCAPS_WRITEONLY,
                             D3DFVF_TLVERTEX, 4};
    IDirect3DVertexBuffer7 *buffer = nullptr;
    ASSERT_EQ(direct3D_->CreateVertexBuffer(&desc, &buffer, 0), D3D_OK);
    void *data = nullptr;
    ASSERT_EQ(buffer->Lock(DDLOCK_WRITEONLY | DDLOCK_WAIT, &data, nullptr), D3D_OK);
    D3DTLVERTEX quad[4] = {Vertex(16, 16, 0xFF0000FF), Vertex(32, 16, 0xFF0000FF),
                           Vertex(16, 32, 0xFF0000FF), Vertex(32, 32, 0xFF0000FF)};
    std::memcpy(data, quad, sizeof(quad));
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // The corners are top left, top right, bottom left, bottom right. Both triangles, 0-1-2 and
    // 2-1-3, run clockwise on the screen, because the default cull mode drops counterclockwise
    // ones; writing the second as 1-2-3 would lose half the quad.
    WORD indices[6] = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(device_->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, buffer, 0, 4, indices, 6, 0),
              D3D_OK);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    buffer->Release();
    // One pixel from each shape. In 565, full red is the top 5 bits (0xF800), green the middle 6
    // (0x07E0) and blue the low 5 (0x001F). Each pixel sits in an outer corner of the target, so a
    // shape that stops short of its last row or column fails.
    EXPECT_EQ(PixelAt(target_, 31, 0), 0xF800u);
    EXPECT_EQ(PixelAt(target_, 0, 31), 0x07E0u);
    EXPECT_EQ(PixelAt(target_, 31, 31), 0x001Fu);
}

// Vertex formats other than D3DTLVERTEX: the fields present are read at
// their offsets, a missing diffuse is opaque white and a missing specular
// black.
TEST_P(Direct3DDrawing, DrawsEveryTransformedVertexFormat) {
    // The expected pixels are diffuse plus specular, clamped per channel. Blue plus green gives
    // cyan, 0x001F + 0x07E0 = 0x07FF. White plus a red specular stays 0xFFFF, and position only
    // gives white because black adds nothing.
    struct Case {
        const char *name;
        DWORD fvf;
        DWORD diffuse, specular; // where the format has them
        uint32_t expected;       // the pixel in a 565 target
    };
    const Case cases[] = {
        {"position only", D3DFVF_XYZRHW, 0, 0, 0xFFFF},
        {"diffuse", D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 0xFF0000FF, 0, 0x001F},
        {"specular, no diffuse", D3DFVF_XYZRHW | D3DFVF_SPECULAR, 0, 0x00FF0000, 0xFFFF},
        {"diffuse and specular", D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 0xFF0000FF,
         0x0000FF00, 0x07FF},
        {"diffuse and texture coordinates", D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
         0xFF00FF00, 0, 0x07E0},
    };
    CreateDevice(KnownFormat(PixelFormat::R5G6B5));
    ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
    // Off by default; without this the specular colours would not be added and the cyan case would
    // come out blue.
    ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE), D3D_OK);
    for (const Case &c : cases) {
        // Each vertex as the format lays it out: x, y, z, rhw, then the
        // colours and texture coordinates it has, in that order.
        std::vector<float> vertices;
        // Strip order: top left, top right, bottom left, bottom right. The vertices are packed
        // without padding, so their size changes with the format: 16 bytes for position only, 20
        // with one colour, 28 with diffuse and a texture coordinate pair. If the device stepped by
        // another size, the vertices after the first would be misread.
        for (const POINT corner : {POINT{0, 0}, POINT{32, 0}, POINT{0, 32}, POINT{32, 32}}) {
            const float fields[4] = {static_cast<float>(corner.x), static_cast<float>(corner.y),
                                     0.5f, 1.0f};
            vertices.insert(vertices.end(), fields, fields + 4);
            for (const auto &[flag, colour] :
                 {std::pair{D3DFVF_DIFFUSE, c.diffuse}, std::pair{D3DFVF_SPECULAR, c.specular}}) {
                if (c.fvf & flag) {
                    // Carries the colour's bit pattern in a float slot. A cast would turn
                    // 0xFF0000FF into the number 4278190335 and lose the channels.
                    float bits;
                    std::memcpy(&bits, &colour, sizeof(bits));
                    vertices.push_back(bits);
                }
            }
            if (c.fvf & D3DFVF_TEX1)
                vertices.insert(vertices.end(), {0.25f, 0.75f});
        }
        // The target is not cleared between cases. Each quad covers it fully with blending off, so
        // pixel (16, 16) holds the latest case's colour.
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, c.fvf, vertices.data(), 4, 0), D3D_OK)
            << c.name;
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        EXPECT_EQ(PixelAt(target_, 16, 16), c.expected) << c.name;
    }
}

// Flat shading takes each triangle's colours from its first vertex: vertex i
// of a strip's triangle i, vertex i + 1 of a fan's.
TEST_P(Direct3DDrawing, FlatShadingTakesTheFirstVertexOfEachTriangle) {
    struct Case {
        const char *name;
        D3DPRIMITIVETYPE type;
        D3DTLVERTEX vertices[4];
        POINT inFirst, inSecond; // a pixel of each triangle
    };
    // In the strip, vertex 0 makes triangle 0-1-2 red and vertex 1 makes the second one green. In
    // the fan the triangles are 0-1-2 and 0-2-3, coloured by vertices 1 and 2; the shared vertex 0
    // is white, so using it would show. The probes lie on either side of the quad's diagonal: (4,
    // 4) and (28, 28) for the strip, (28, 4) and (4, 28) for the fan.
    const Case cases[] = {
        {"strip",
         D3DPT_TRIANGLESTRIP,
         {Vertex(0, 0, 0xFFFF0000), Vertex(32, 0, 0xFF00FF00), Vertex(0, 32, 0xFF0000FF),
          Vertex(32, 32, 0xFFFFFFFF)},
         {4, 4},
         {28, 28}},
        {"fan",
         D3DPT_TRIANGLEFAN,
         {Vertex(0, 0, 0xFFFFFFFF), Vertex(32, 0, 0xFFFF0000), Vertex(32, 32, 0xFF00FF00),
          Vertex(0, 32, 0xFF0000FF)},
         {28, 4},
         {4, 28}},
    };
    CreateDevice(KnownFormat(PixelFormat::R5G6B5));
    // Gouraud is the default, under which the probes would show blends of the corner colours.
    ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
    for (const Case &c : cases) {
        D3DTLVERTEX vertices[4];
        std::memcpy(vertices, c.vertices, sizeof(vertices));
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        EXPECT_EQ(device_->DrawPrimitive(c.type, D3DFVF_TLVERTEX, vertices, 4, 0), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        // Red for the first triangle, green for the second.
        EXPECT_EQ(PixelAt(target_, c.inFirst.x, c.inFirst.y), 0xF800u) << c.name;
        EXPECT_EQ(PixelAt(target_, c.inSecond.x, c.inSecond.y), 0x07E0u) << c.name;
    }
}

TEST_P(Direct3DDrawing, ClearIsLimitedToTheViewport) {
    // Depth takes the low 24 bits and stencil the high 8. Clearing to 1.0 and 7 thus gives
    // 0x00FFFFFF with 0x07000000, read below as 0x07FFFFFF.
    const DDPIXELFORMAT z = DepthFormat(32, 0x00FFFFFF, 0xFF000000);
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8), &z);
    // Covers x and y from 8 to 23, as 8 + 16 = 24 is the first pixel outside. The target probes at
    // x = 7, 8, 23 and 24 test both sides of the left and right edges.
    D3DVIEWPORT7 viewport{8, 8, 16, 16, 0, 1};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    D3DVIEWPORT7 read{};
    ASSERT_EQ(device_->GetViewport(&read), D3D_OK);
    EXPECT_EQ(read.dwWidth, 16u);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                             0x00123456, 1.0f, 7),
              D3D_OK);
    EXPECT_EQ(PixelAt(target_, 7, 8) & 0xFFFFFF, 0u);
    EXPECT_EQ(PixelAt(target_, 8, 8) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(PixelAt(target_, 23, 23) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(PixelAt(target_, 24, 23) & 0xFFFFFF, 0u);
    EXPECT_EQ(PixelAt(zBuffer_, 8, 8), 0x07FFFFFFu);
    EXPECT_EQ(PixelAt(zBuffer_, 0, 0), 0u);
    // 24 + 16 = 40 passes the right edge of the 32 pixel wide target, and such a viewport is
    // refused rather than clipped.
    D3DVIEWPORT7 outside{24, 0, 16, 16, 0, 1};
    EXPECT_EQ(device_->SetViewport(&outside), DDERR_INVALIDPARAMS);
}

TEST_F(Direct3DDevice, ClearingAMissingDepthOrStencilIsRefused) {
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8));
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_ZBUFFER_NOTPRESENT);
    // The device is built again because the z-buffer has to be attached before creation. This
    // buffer has 16 depth bits and no stencil bits, so what is missing now is the stencil alone.
    ReleaseAll();
    UseMachine({platform::DriverProfile{}});
    const DDPIXELFORMAT z = DepthFormat(16, 0xFFFF);
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8), &z);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0),
              D3DERR_STENCILBUFFER_NOTPRESENT);
}

TEST_P(Direct3DDrawing, LoadedTexturesAreSampledAndGetTextureAddsAReference) {
    CreateDevice(KnownFormat(PixelFormat::R5G6B5));
    const DDPIXELFORMAT format = KnownFormat(PixelFormat::R5G6B5);
    IDirectDrawSurface7 *source =
        CreateSurface(2, 2, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format);
    IDirectDrawSurface7 *texture =
        CreateSurface(2, 2, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(source->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(desc.lpSurface) +
                                         y * desc.lPitch)[x] = 0xFFFF;
    source->Unlock(nullptr);
    EXPECT_EQ(device_->Load(texture, nullptr, source, nullptr, 0), D3D_OK);
    IDirectDrawSurface7 *wrongSize =
        CreateSurface(4, 4, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format);
    EXPECT_EQ(device_->Load(wrongSize, nullptr, source, nullptr, 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(device_->Load(nullptr, nullptr, source, nullptr, 0), DDERR_INVALIDPARAMS);
    wrongSize->Release();

    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    IDirectDrawSurface7 *got = nullptr;
    ASSERT_EQ(device_->GetTexture(0, &got), D3D_OK);
    EXPECT_EQ(got, texture);
    // Our reference, the device's and GetTexture's: releasing ours and the
    // one GetTexture gave leaves the device's.
    EXPECT_EQ(got->Release(), 2u);
    EXPECT_EQ(device_->GetTexture(8, &got), DDERR_INVALIDPARAMS);

    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // White modulated by 0x80 gives 0x80 per channel. In 565 that is 16 in red and blue and 32 in
    // green: 0x8000 + 0x0400 + 0x0010 = 0x8410.
    D3DTLVERTEX v[4] = {Vertex(0, 0, 0xFF808080, 0, 0), Vertex(32, 0, 0xFF808080, 1, 0),
                        Vertex(0, 32, 0xFF808080, 0, 1), Vertex(32, 32, 0xFF808080, 1, 1)};
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(PixelAt(target_, 5, 5), 0x8410u) << "white texel modulated by grey";
    // Unbinding gives up the device's reference, which leaves only ours; that is why the next
    // Release must answer 0.
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(texture->Release(), 0u);
    source->Release();
}

// A scene may sample the target it draws into: each draw sees what the draws
// before it left there. Two passes that halve what they sample leave a
// quarter of the white the scene began with.
TEST_P(Direct3DDrawing, ADrawSamplingItsTargetSeesTheDrawsBeforeIt) {
    // White halved once is 255 * 128 / 255 = 128 (0x80), and twice is 128 * 128 / 255, about 64
    // (0x40). In 565 the quarter is 8, 16, 8, which packs to 0x4208.
    const struct {
        PixelFormat format;
        uint32_t half, quarter;
    } cases[] = {
        {PixelFormat::X8R8G8B8, 0x808080, 0x404040},
        {PixelFormat::R5G6B5, 0x8410, 0x4208},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        UseMachine({test_support::DriverWithOpenGlHal()});
        CreateDevice(KnownFormat(c.format));
        const auto draw = [this] { TexelPerPixelQuad(0xFF808080); };
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->SetTexture(0, target_), D3D_OK);
        draw();
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        EXPECT_EQ(PixelAt(target_, 5, 5) & 0xFFFFFF, c.half);

        // The clear goes back to white inside the scene, so the result cannot come from the first
        // scene. If the second draw sampled the target as the first one found it, it would leave
        // the half value again and not the quarter.
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
        draw();
        draw();
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        EXPECT_EQ(PixelAt(target_, 5, 5) & 0xFFFFFF, c.quarter);
        EXPECT_EQ(PixelAt(target_, 31, 31) & 0xFFFFFF, c.quarter);
        ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
    }
}

// With worker threads the rasterizer queues a scene's draws; whatever reads,
// writes or frees surface memory must see them done first.
TEST_P(Direct3DDrawing, QueuedDrawsAreFinishedBeforeSurfacesAreTouched) {
    // The worker count outlives the test, so it is saved here and put back at the end for the
    // tests that follow.
    const int threads = platform::d3d::raster::WorkerThreads();
    platform::d3d::raster::SetWorkerThreads(2);
    CreateDevice(KnownFormat(PixelFormat::R5G6B5));
    const DDPIXELFORMAT format = KnownFormat(PixelFormat::R5G6B5);
    const auto fill = [](IDirectDrawSurface7 *surface, uint16_t texel) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof(desc);
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(desc.lpSurface) +
                                             y * desc.lPitch)[x] = texel;
        surface->Unlock(nullptr);
    };
    IDirectDrawSurface7 *white =
        CreateSurface(2, 2, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format);
    IDirectDrawSurface7 *black =
        CreateSurface(2, 2, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format);
    IDirectDrawSurface7 *texture =
        CreateSurface(2, 2, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format);
    IDirectDrawSurface7 *copy = CreateSurface(32, 32, DDSCAPS_OFFSCREENPLAIN, format);
    fill(white, 0xFFFF);
    fill(black, 0x0000);
    ASSERT_EQ(device_->Load(texture, nullptr, white, nullptr, 0), D3D_OK);
    // Draws a textured strip 8 rows high. The four calls at 0, 8, 16 and 24 fill separate rows,
    // and each is read at its fifth row (4, 12, 20, 28), so a pixel shows which texture contents
    // its own draw sampled.
    const auto band = [&](float top) {
        D3DTLVERTEX v[4] = {Vertex(0, top, 0xFFFFFFFF, 0, 0), Vertex(32, top, 0xFFFFFFFF, 1, 0),
                            Vertex(0, top + 8, 0xFFFFFFFF, 0, 1),
                            Vertex(32, top + 8, 0xFFFFFFFF, 1, 1)};
        EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0), D3D_OK);
    };

    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    band(0);
    // Reading in the middle of the scene must wait for the queued band, although EndScene has not
    // run.
    EXPECT_EQ(PixelAt(target_, 4, 4), 0xFFFFu) << "a lock sees the draw before it";
    band(8);
    // Loaded over: the draw before still samples white.
    ASSERT_EQ(device_->Load(texture, nullptr, black, nullptr, 0), D3D_OK);
    band(16);
    // Copies the target with three bands drawn, while the scene is still open. Row 12 of the copy
    // is white only if the second band was finished before the blit read it.
    ASSERT_EQ(copy->Blt(nullptr, target_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // Released while a draw that samples it is still queued.
    band(24);
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
    // The count must reach 0 here, so a queued draw may hold no reference that shows in it. The
    // draw still needs the texels until it has run, which row 28 checks.
    EXPECT_EQ(texture->Release(), 0u);
    ASSERT_EQ(device_->EndScene(), D3D_OK);

    EXPECT_EQ(PixelAt(target_, 4, 12), 0xFFFFu);
    EXPECT_EQ(PixelAt(target_, 4, 20), 0x0000u);
    EXPECT_EQ(PixelAt(target_, 4, 28), 0x0000u);
    EXPECT_EQ(PixelAt(copy, 4, 12), 0xFFFFu) << "a blit sees the draws before it";
    EXPECT_EQ(PixelAt(copy, 4, 20), 0x0000u);
    for (IDirectDrawSurface7 *surface : {white, black, copy})
        surface->Release();
    platform::d3d::raster::SetWorkerThreads(threads);
}

// What the processor writes between scenes (a lock, a blit, a restore) is
// what the next scene draws over, in the target and in the depth buffer.
TEST_P(Direct3DDrawing, ScenesDrawOverWhatTheProcessorWroteBetweenThem) {
    const DDPIXELFORMAT z = DepthFormat(16, 0xFFFF);
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8), &z);
    // Writes the low bytes of value: four for the 32-bit target, two for the 16-bit depth. The
    // lock is write-only, yet pixels it does not touch must keep their values, as (30, 30) shows
    // later.
    const auto writePixel = [](IDirectDrawSurface7 *surface, int x, int y, uint32_t value,
                               size_t bytes) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof(desc);
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
        std::memcpy(static_cast<uint8_t *>(desc.lpSurface) + y * desc.lPitch + x * bytes, &value,
                    bytes);
        ASSERT_EQ(surface->Unlock(nullptr), D3D_OK);
    };
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    QuadScene(0xFFFF0000, 32, 32);
    EXPECT_EQ(PixelAt(target_, 3, 3) & 0xFFFFFF, 0xFF0000u);

    // Added over the red, the blue pixel the processor wrote and the colour
    // fill's black square; depth 0 written at (20, 20) keeps the scene out.
    writePixel(target_, 3, 3, 0x0000FF, 4);
    // Zero-initialised, so the fill colour is 0, black.
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    RECT square{8, 8, 12, 12};
    ASSERT_EQ(target_->Blt(&square, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    writePixel(zBuffer_, 20, 20, 0, 2);
    BlendByAdding();
    // This quad has the same depth as the red one, 0.5, and passes because the default test is
    // LESSEQUAL. Adding green turns blue 0x0000FF into 0x00FFFF, black into 0x00FF00 and untouched
    // red into 0xFFFF00. At (20, 20) the stored depth 0 is nearer than 0.5, so the red stays.
    QuadScene(0xFF00FF00, 32, 32);
    EXPECT_EQ(PixelAt(target_, 3, 3) & 0xFFFFFF, 0x00FFFFu);
    EXPECT_EQ(PixelAt(target_, 9, 9) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(PixelAt(target_, 20, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(target_, 30, 30) & 0xFFFFFF, 0xFFFF00u);
}

// Full screen: a scene, the focus lost and the chain restored. The restored
// memory holds the pattern of lost memory, and the next scene draws over it.
TEST_P(Direct3DDrawing, AfterLossTheSceneDrawsOverTheRestoredMemory) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "Direct3DDrawingTestClass";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "Direct3DDrawingTestClass", "test", WS_OVERLAPPEDWINDOW, 0, 0,
                                  320, 240, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    IDirectDrawSurface7 *front = FullScreenChain(window);
    ASSERT_NE(front, nullptr);
    // Built by hand, since CreateDevice would make its own 32x32 target. The z-buffer matches the
    // 640x480 back buffer and is attached before the device is created.
    zBuffer_ =
        CreateSurface(640, 480, DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY, DepthFormat(16, 0xFFFF));
    ASSERT_EQ(target_->AddAttachedSurface(zBuffer_), DD_OK);
    ASSERT_EQ(direct3D_->CreateDevice(deviceGuid_, target_, &device_), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    QuadScene(0xFFFF0000, 640, 480);
    EXPECT_EQ(PixelAt(target_, 0, 0) & 0xFFFFFF, 0xFF0000u);

    platform::ddraw::OnWindowDeactivated(window);
    EXPECT_EQ(target_->IsLost(), DDERR_SURFACELOST);
    platform::ddraw::OnWindowActivated(window);
    // Restoring the front restores the back buffer of its chain too. The z-buffer was created
    // separately, so it needs its own call.
    ASSERT_EQ(front->Restore(), DD_OK);
    ASSERT_EQ(zBuffer_->Restore(), DD_OK);
    EXPECT_EQ(PixelAt(zBuffer_, 0, 0), 0u) << "not the depth of the scene from before";
    // Green added over magenta and black squares, not over the red from before.
    BlendByAdding();
    // The restored depth is 0, so LESSEQUAL would reject the quad at 0.5; ALWAYS lets it through.
    ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS), D3D_OK);
    QuadScene(0xFF00FF00, 640, 480);
    // Magenta 0xFF00FF plus green is white, and the black square at x = 8 becomes plain green. Had
    // the old red survived, both would read 0xFFFF00.
    EXPECT_EQ(PixelAt(target_, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(PixelAt(target_, 8, 0) & 0xFFFFFF, 0x00FF00u);

    ReleaseAll(); // the device and the back buffer before the chain
    // ReleaseAll has dropped the back buffer reference in target_, so 0 here shows that nothing
    // else holds the chain. The window goes last, after the objects that used it.
    EXPECT_EQ(front->Release(), 0u);
    DestroyWindow(window);
}

// The software device writes the memory itself: each draw, clear and Load
// gives what it wrote a new contents version (a GPU mirror of it is stale).
TEST_F(Direct3DDevice, SoftwareDrawsClearsAndLoadsRenewTheContentsOfWhatTheyWrite) {
    const DDPIXELFORMAT z = DepthFormat(16, 0xFFFF);
    CreateDevice(KnownFormat(PixelFormat::R5G6B5), &z);
    const DDPIXELFORMAT format = KnownFormat(PixelFormat::R5G6B5);
    IDirectDrawSurface7 *source =
        CreateSurface(2, 2, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format);
    IDirectDrawSurface7 *texture =
        CreateSurface(2, 2, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format);
    const auto contents = [](IDirectDrawSurface7 *surface) {
        platform::ddraw::SurfaceMemory memory;
        EXPECT_TRUE(platform::ddraw::GetSurfaceMemory(surface, &memory));
        return memory.contents;
    };
    D3DTLVERTEX v[3] = {Vertex(0, 0), Vertex(32, 0), Vertex(0, 32)};
    // The flags say which of the three surfaces must change version, and a false flag is a check
    // too: a colour clear that renewed the depth buffer would fail. Order matters, since the cases
    // share one device. The depth clear leaves 1.0 for the draws at 0.5 to pass, and ZWRITEENABLE
    // stays off after the fourth case, so a new case that should write depth goes before it.
    struct Case {
        const char *name;
        std::function<void()> act;
        bool target, depth, texture;
    } cases[] = {
        {"colour clear", [&] { device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0); }, true, false,
         false},
        {"depth clear", [&] { device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1, 0); }, false, true,
         false},
        {"draw", [&] { device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0); },
         true, true, false},
        {"draw without depth writes",
         [&] {
             device_->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
             device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0);
         },
         true, false, false},
        {"load", [&] { device_->Load(texture, nullptr, source, nullptr, 0); }, false, false, true},
    };
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    for (const Case &c : cases) {
        const uint64_t before[3] = {contents(target_), contents(zBuffer_), contents(texture)};
        c.act();
        EXPECT_EQ(contents(target_) != before[0], c.target) << c.name;
        EXPECT_EQ(contents(zBuffer_) != before[1], c.depth) << c.name;
        EXPECT_EQ(contents(texture) != before[2], c.texture) << c.name;
    }
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    texture->Release();
    source->Release();
}

TEST_F(Direct3DDevice, BadInputAnswersWithAnErrorAndDrawsNothing) {
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8));
    D3DVERTEXBUFFERDESC desc{sizeof(desc), D3DVBCAPS_SYSTEMMEMORY, D3DFVF_TLVERTEX, 3};
    IDirect3DVertexBuffer7 *buffer = nullptr;
    ASSERT_EQ(direct3D_->CreateVertexBuffer(&desc, &buffer, 0), D3D_OK);
    void *data = nullptr;
    // Stays locked through the draw and the second Lock below, both of which are refused for that
    // reason.
    ASSERT_EQ(buffer->Lock(DDLOCK_WRITEONLY, &data, nullptr), D3D_OK);
    D3DTLVERTEX v[3] = {Vertex(0, 0), Vertex(32, 0), Vertex(0, 32)};
    std::memcpy(data, v, sizeof(v));
    WORD goodIndices[3] = {0, 1, 2};
    WORD badIndices[3] = {0, 1, 3};
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitiveVB(D3DPT_TRIANGLELIST, buffer, 0, 3, 0),
              D3DERR_VERTEXBUFFERLOCKED);
    EXPECT_EQ(buffer->Lock(0, &data, nullptr), D3DERR_VERTEXBUFFERLOCKED);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3DERR_VERTEXBUFFERUNLOCKFAILED);
    // The calls run while the array is being built, in the order written and inside the open
    // scene; the loop afterwards only compares results. Ranges are checked as start plus count: 1
    // + 3 = 4 exceeds the buffer's 3 vertices, and so does 0 + 4, even though the indices
    // themselves are good.
    struct Case {
        const char *name;
        HRESULT result, expected;
    } cases[] = {
        {"index beyond the vertices",
         device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, badIndices, 3, 0),
         DDERR_INVALIDPARAMS},
        {"vertex count beyond the buffer",
         device_->DrawPrimitiveVB(D3DPT_TRIANGLELIST, buffer, 1, 3, 0), DDERR_INVALIDPARAMS},
        {"indexed beyond the buffer",
         device_->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, buffer, 0, 4, goodIndices, 3, 0),
         DDERR_INVALIDPARAMS},
        {"null vertices",
         device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, nullptr, 3, 0),
         DDERR_INVALIDPARAMS},
        {"null indices",
         device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, nullptr, 3, 0),
         DDERR_INVALIDPARAMS},
        {"null buffer",
         device_->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, nullptr, 0, 3, goodIndices, 3, 0),
         DDERR_INVALIDPARAMS},
        {"untransformed vertices", device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ, v, 3, 0),
         D3DERR_INVALIDVERTEXFORMAT},
        {"lines", device_->DrawPrimitive(D3DPT_LINELIST, D3DFVF_TLVERTEX, v, 2, 0),
         D3DERR_INVALIDPRIMITIVETYPE},
        {"unknown primitive", device_->DrawPrimitive(D3DPRIMITIVETYPE(9), D3DFVF_TLVERTEX, v, 3, 0),
         D3DERR_INVALIDPRIMITIVETYPE},
        {"unknown render state", device_->SetRenderState(D3DRENDERSTATETYPE(3), 1),
         DDERR_INVALIDPARAMS},
        {"render state out of range", device_->SetRenderState(D3DRENDERSTATETYPE(100000), 1),
         DDERR_INVALIDPARAMS},
        {"stage 8", device_->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_MODULATE),
         DDERR_INVALIDPARAMS},
        {"unknown stage state", device_->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(99), 0),
         DDERR_INVALIDPARAMS},
        {"texture stage 8", device_->SetTexture(8, nullptr), DDERR_INVALIDPARAMS},
        {"null viewport", device_->SetViewport(nullptr), DDERR_INVALIDPARAMS},
        {"clear rectangles missing", device_->Clear(2, nullptr, D3DCLEAR_TARGET, 0xFFFFFF, 1, 0),
         DDERR_INVALIDPARAMS},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    // The triangle spans this pixel, so a triangle draw that went ahead in spite of its error
    // would turn it white.
    EXPECT_EQ(PixelAt(target_, 1, 1), 0u);
    // The good call still draws.
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // Same buffer and indices as in a refused case, now with a count of 3, so the refusals must
    // have left the device and the buffer usable.
    EXPECT_EQ(device_->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, buffer, 0, 3, goodIndices, 3, 0),
              D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(PixelAt(target_, 1, 1) & 0xFFFFFF, 0xFFFFFFu);
    buffer->Release();
}

TEST_F(Direct3DDevice, InjectedFailuresAnswerInsteadOfWorking) {
    const HRESULT failure = DDERR_OUTOFMEMORY;
    // The last two numbers of a rule show their effect below: with 0, 1 the first DrawPrimitive
    // fails and the second works; with 1, 1 the first CreateDevice works and the second fails. The
    // rules go in before CreateDevice, since they come with the machine and UseMachine releases
    // any earlier device.
    UseMachine({platform::DriverProfile{}},
               {{"IDirect3D7::CreateDevice", "RGB Emulation", failure, 1, 1},
                {"IDirect3D7::CreateVertexBuffer", "", failure, 0, 1},
                {"IDirect3DDevice7::EnumTextureFormats", "", failure, 0, 1},
                {"IDirect3DDevice7::Load", "", failure, 0, 1},
                {"IDirect3DDevice7::DrawPrimitive", "", failure, 0, 1},
                {"IDirect3DDevice7::DrawIndexedPrimitiveVB", "", failure, 0, 1}});
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8)); // the first creation is skipped by the rule
    IDirect3DDevice7 *second = nullptr;
    // Called directly and not through the fixture, which would replace target_ and assert success.
    // The result pointer must stay null.
    EXPECT_EQ(direct3D_->CreateDevice(IID_IDirect3DRGBDevice, target_, &second), failure);
    EXPECT_EQ(second, nullptr);
    D3DVERTEXBUFFERDESC desc{sizeof(desc), D3DVBCAPS_SYSTEMMEMORY, D3DFVF_TLVERTEX, 3};
    IDirect3DVertexBuffer7 *buffer = nullptr;
    EXPECT_EQ(direct3D_->CreateVertexBuffer(&desc, &buffer, 0), failure);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(device_->EnumTextureFormats(
                  [](LPDDPIXELFORMAT, LPVOID) -> HRESULT { return D3DENUMRET_OK; }, nullptr),
              failure);
    EXPECT_EQ(device_->Load(target_, nullptr, target_, nullptr, 0), failure);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    D3DTLVERTEX v[3] = {Vertex(0, 0), Vertex(32, 0), Vertex(0, 32)};
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0), failure);
    EXPECT_EQ(PixelAt(target_, 1, 1), 0u);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(PixelAt(target_, 1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
} // namespace d3d_test
