// The video-memory budget: surfaces count against it, give it back, and a
// creation that does not fit fails or moves to system memory.
#include "ddraw_fixture.h"

#include "platform/ddraw/drivers.h"
#include "platform/host/gl_context.h"
#include "tests/support/scoped_environment.h"

#include <vector>

namespace ddraw_test {
namespace {

// Checks how video memory is charged and returned, using the public DirectDraw calls. A test
// describes the machine's driver and its memory with UseMachine, creates the DirectDraw object,
// then makes and releases surfaces through TryCreate and reads the remaining bytes back through
// Free. Both helpers use the fixture's directDraw_, so CreateDirectDraw has to run before them,
// and UseMachine before that for the chosen driver to count. The budgets are exact multiples of
// surface sizes, so an error of a single surface shows up.
class VideoMemoryTest : public DirectDrawTest {
protected:
    // Reports the free bytes of the pool that serves these caps. A failed query is recorded as a
    // test failure, so the 0 it would return cannot pass for a full pool.
    DWORD Free(DWORD caps) {
        DDSCAPS2 query{};
        query.dwCaps = caps;
        DWORD total = 0, free = 0;
        EXPECT_EQ(directDraw_->GetAvailableVidMem(&query, &total, &free), DD_OK);
        return free;
    }
    // Hands back the HRESULT instead of asserting on it, because several tests expect a refusal.
    // Without a format the DDSD_PIXELFORMAT flag stays off and DirectDraw picks the format itself.
    // On success the caller owns the surface and must release it.
    HRESULT TryCreate(DWORD caps, DWORD side, IDirectDrawSurface7 **surface,
                      const DDPIXELFORMAT *format = nullptr) {
        DDSURFACEDESC2 desc = EmptyDesc();
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (format ? DDSD_PIXELFORMAT : 0);
        desc.dwWidth = side;
        desc.dwHeight = side;
        desc.ddsCaps.dwCaps = caps;
        if (format)
            desc.ddpfPixelFormat = *format;
        return directDraw_->CreateSurface(&desc, surface, nullptr);
    }
};

// 262144 bytes. The sums below hold only while a surface created without a pixel format takes 32
// bits a pixel.
constexpr DWORD kQuarter = 256 * 256 * 4; // one 256x256 X8R8G8B8 surface

TEST_F(VideoMemoryTest, SurfacesCountAgainstTheBudgetAndGiveItBack) {
    UseMachine({DriverWithMemory(4 * kQuarter)});
    CreateDirectDraw();
    ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    const DWORD video = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;

    IDirectDrawSurface7 *surfaces[4] = {};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(TryCreate(video, 256, &surfaces[i]), DD_OK);
        // Each surface costs exactly one quarter: after the first, 786432 bytes are left, and
        // after the fourth, 0.
        EXPECT_EQ(Free(DDSCAPS_OFFSCREENPLAIN), (3 - i) * kQuarter);
    }
    // A recognisable non-null value that is never dereferenced: finding it unchanged shows that a
    // refused creation does not write to the output pointer.
    IDirectDrawSurface7 *extra = reinterpret_cast<IDirectDrawSurface7 *>(0x1);
    EXPECT_EQ(TryCreate(video, 256, &extra), DDERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(extra, reinterpret_cast<IDirectDrawSurface7 *>(0x1));
    // Without a placement the surface goes to system memory instead.
    IDirectDrawSurface7 *placed = nullptr;
    ASSERT_EQ(TryCreate(DDSCAPS_OFFSCREENPLAIN, 256, &placed), DD_OK);
    DDSCAPS2 caps{};
    placed->GetCaps(&caps);
    EXPECT_EQ(caps.dwCaps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY),
              static_cast<DWORD>(DDSCAPS_SYSTEMMEMORY));
    EXPECT_EQ(placed->Release(), 0u);

    // Frees a surface from the middle of the set, so that its quarter must be usable again without
    // the later ones going first.
    EXPECT_EQ(surfaces[2]->Release(), 0u);
    EXPECT_EQ(Free(DDSCAPS_OFFSCREENPLAIN), kQuarter);
    ASSERT_EQ(TryCreate(video, 256, &surfaces[2]), DD_OK);
    // Asking with texture caps gives the same answer as off-screen caps would, since both draw on
    // one pool.
    EXPECT_EQ(Free(DDSCAPS_TEXTURE), 0u);
    for (IDirectDrawSurface7 *surface : surfaces)
        EXPECT_EQ(surface->Release(), 0u);
    EXPECT_EQ(Free(DDSCAPS_OFFSCREENPLAIN), 4 * kQuarter);
}

TEST_F(VideoMemoryTest, SeparateZBufferMemoryIsItsOwnPool) {
    // The second figure is the z-buffer pool: 131072 bytes, exactly one 256x256 buffer of 16 bits.
    UseMachine({DriverWithMemory(4 * kQuarter, 256 * 256 * 2)});
    CreateDirectDraw();
    ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DDPIXELFORMAT z = DepthFormat(16, 0xFFFF);
    IDirectDrawSurface7 *zBuffer = nullptr;
    ASSERT_EQ(TryCreate(DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY, 256, &zBuffer, &z), DD_OK);
    EXPECT_EQ(Free(DDSCAPS_ZBUFFER), 0u);
    // The main pool is still whole, so the z-buffer was charged to its own pool alone.
    EXPECT_EQ(Free(DDSCAPS_PRIMARYSURFACE), 4 * kQuarter);
    IDirectDrawSurface7 *second = nullptr;
    // This one needs just 16 * 16 * 2 = 512 bytes, which the main pool could easily hold; a full
    // z-buffer pool does not borrow from it.
    EXPECT_EQ(TryCreate(DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY, 16, &second, &z),
              DDERR_OUTOFVIDEOMEMORY);
    // System-memory z-buffers (software devices) cost nothing.
    ASSERT_EQ(TryCreate(DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY, 16, &second, &z), DD_OK);
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(zBuffer->Release(), 0u);
    EXPECT_EQ(Free(DDSCAPS_ZBUFFER), 256u * 256 * 2);
}

TEST_F(VideoMemoryTest, AFlippingChainCostsEveryBufferAndAWindowPrimaryNothing) {
    // Room for exactly three 640x480 buffers of 16 bits, 1843200 bytes: the front buffer and the
    // two back buffers asked for below.
    UseMachine({DriverWithMemory(3 * 640 * 480 * 2)});
    HWND window = MakeWindow(100, 100, 320, 240);
    CreateDirectDraw();
    IDirectDrawSurface7 *primary = CreateFullScreenChain(window, 2, 16);
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(Free(DDSCAPS_PRIMARYSURFACE), 0u);
    // Releasing the primary gives back the whole chain, as the back buffers belong to it and are
    // not released one by one.
    EXPECT_EQ(primary->Release(), 0u);
    EXPECT_EQ(Free(DDSCAPS_PRIMARYSURFACE), 3u * 640 * 480 * 2);

    // A triple-buffered chain in 32 bits does not fit.
    DDSURFACEDESC2 desc = EmptyDesc();
    // At 32 bits the same three buffers need 3686400 bytes, twice the budget.
    ASSERT_EQ(directDraw_->SetDisplayMode(640, 480, 32, 0, 0), DD_OK);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 2;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &primary, nullptr), DDERR_OUTOFVIDEOMEMORY);

    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    // Starts from an empty description again, or the back buffer count and flip caps of the
    // refused chain would carry over to the plain primary.
    desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(directDraw_->CreateSurface(&desc, &primary, nullptr), DD_OK);
    EXPECT_EQ(Free(DDSCAPS_PRIMARYSURFACE), 3u * 640 * 480 * 2);
    EXPECT_EQ(primary->Release(), 0u);
    DestroyWindow(window);
}

TEST_F(VideoMemoryTest, QueriesRefuseBadArguments) {
    CreateDirectDraw();
    DDSCAPS2 caps{};
    DWORD free = 7;
    EXPECT_EQ(directDraw_->GetAvailableVidMem(nullptr, nullptr, &free), DDERR_INVALIDPARAMS);
    EXPECT_EQ(directDraw_->GetAvailableVidMem(&caps, nullptr, nullptr), DDERR_INVALIDPARAMS);
    caps.dwCaps = DDSCAPS_SYSTEMMEMORY;
    // System memory has no video-memory figure to report; the 7 put in beforehand must survive the
    // refusal.
    EXPECT_EQ(directDraw_->GetAvailableVidMem(&caps, nullptr, &free), DDERR_INVALIDCAPS);
    EXPECT_EQ(free, 7u);
}

// What a GPU's driver reports replaces the default budget, held to a figure
// that stays positive as a signed 32-bit number.
TEST(VideoMemoryBudget, IsWhatTheDriverReportsHeldBelowTwoGigabytes) {
    using platform::ddraw::VideoMemoryBudget;
    // Zero means nothing was reported and keeps the default. 0x7FF00000 is the largest figure
    // passed through unchanged. The two large cases need the limit applied before narrowing to 32
    // bits: 4 GiB would otherwise become 0, and 25 GiB would become 1 GiB.
    const struct {
        uint64_t reported;
        DWORD budget;
    } cases[] = {
        {0, 64u << 20},
        {512ull << 20, 512u << 20},
        {0x7FF00000ull, 0x7FF00000u},
        {4ull << 30, 0x7FF00000u},
        {25ull << 30, 0x7FF00000u},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VideoMemoryBudget(64u << 20, c.reported), c.budget) << c.reported;
}

// The host's display driver has its GPU's memory where the host's OpenGL
// draws for the program, and the default elsewhere.
TEST_F(VideoMemoryTest, TheHostsDriverHasTheMemoryItsOpenGlReports) {
    ASSERT_TRUE(platform::host::MakeGlContextCurrent());
    // Fixes the reported amount, so the expected totals do not depend on the GPU of the machine
    // running the test.
    platform::host::SetGlVideoMemoryForTesting(512u << 20);
    const DWORD defaultBudget = platform::DriverProfile{}.videoMemory;
    // The OpenGL figure applies only with the setting at "1" and no driver listed. With "0" the
    // default stays, and a listed driver keeps its own memory even with "1".
    const struct {
        const char *setting;
        std::vector<platform::DriverProfile> drivers;
        DWORD total;
    } cases[] = {
        {"1", {}, 512u << 20},
        {"0", {}, defaultBudget},
        {"1", {DriverWithMemory(defaultBudget)}, defaultBudget}, // a profile's driver
    };
    for (const auto &c : cases) {
        // Set inside the loop so that it is in place before this case's machine and DirectDraw
        // object are made.
        test_support::ScopedEnvironment setting("BOBLING_HARDWARE_DEVICES", c.setting);
        UseMachine(c.drivers);
        CreateDirectDraw();
        DDSCAPS2 query{};
        query.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        DWORD total = 0, free = 0;
        ASSERT_EQ(directDraw_->GetAvailableVidMem(&query, &total, &free), DD_OK);
        EXPECT_EQ(total, c.total) << c.setting << ", " << c.drivers.size() << " drivers";
        directDraw_->Release();
        // Cleared so that the fixture is not left holding a released object.
        directDraw_ = nullptr;
    }
}

} // namespace
} // namespace ddraw_test
