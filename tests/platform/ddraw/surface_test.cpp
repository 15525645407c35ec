// Surface creation checks, locking, descriptions, reference counts and
// injected failures.
#include "platform/ddraw/notifications.h"
#include "platform/ddraw/surface_access.h"

#include "ddraw_fixture.h"

#include <functional>

namespace ddraw_test {
namespace {

// Gives each test a windowed object on the fixture's machine. DDSCL_NORMAL accepts a null window,
// so tests that show nothing need not make one.
class SurfaceTest : public DirectDrawTest {
protected:
    void SetUp() override {
        DirectDrawTest::SetUp();
        CreateDirectDraw();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // directDraw_ without checking it.
        ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    }
};

TEST_F(SurfaceTest, CreationRefusesBadDescriptions) {
    DDPIXELFORMAT fourcc{};
    fourcc.dwSize = sizeof fourcc;
    fourcc.dwFlags = DDPF_FOURCC;
    // A size of 0 keeps the dwSize from EmptyDesc, and a null format leaves the pixel format
    // untouched. The format is a pointer, so the structures it names must outlive the table.
    struct Case {
        const char *name;
        DWORD flags, width, height, caps, caps2;
        const DDPIXELFORMAT *format;
        DWORD size;
        HRESULT expected;
    };
    const DDPIXELFORMAT z = DepthFormat(16, 0xFFFF);
    const DWORD sized = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    // The error tells what kind of mistake was found: sizes give DDERR_INVALIDPARAMS, caps that
    // contradict each other DDERR_INVALIDCAPS, and a missing or unsuitable format
    // DDERR_INVALIDPIXELFORMAT. A primary surface takes its size from the display, so even a
    // harmless 8x8 is refused.
    const Case cases[] = {
        {"wrong dwSize", sized, 8, 8, DDSCAPS_OFFSCREENPLAIN, 0, nullptr, 100, DDERR_INVALIDPARAMS},
        {"zero width", sized, 0, 8, DDSCAPS_OFFSCREENPLAIN, 0, nullptr, 0, DDERR_INVALIDPARAMS},
        {"absurd height", sized, 8, 1u << 30, DDSCAPS_OFFSCREENPLAIN, 0, nullptr, 0,
         DDERR_INVALIDPARAMS},
        {"no size", DDSD_CAPS, 0, 0, DDSCAPS_OFFSCREENPLAIN, 0, nullptr, 0, DDERR_INVALIDPARAMS},
        {"both memories", sized, 8, 8, DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY, 0, nullptr, 0,
         DDERR_INVALIDCAPS},
        {"flip without primary", sized, 8, 8, DDSCAPS_FLIP | DDSCAPS_COMPLEX, 0, nullptr, 0,
         DDERR_INVALIDCAPS},
        {"managed non-texture", sized, 8, 8, DDSCAPS_OFFSCREENPLAIN, DDSCAPS2_TEXTUREMANAGE,
         nullptr, 0, DDERR_INVALIDCAPS},
        {"z-buffer without format", sized, 8, 8, DDSCAPS_ZBUFFER, 0, nullptr, 0,
         DDERR_INVALIDPIXELFORMAT},
        {"fourcc texture", sized | DDSD_PIXELFORMAT, 8, 8, DDSCAPS_TEXTURE, 0, &fourcc, 0,
         DDERR_INVALIDPIXELFORMAT},
        {"z format on a texture", sized | DDSD_PIXELFORMAT, 8, 8, DDSCAPS_TEXTURE, 0, &z, 0,
         DDERR_INVALIDPIXELFORMAT},
        {"primary with a size", sized, 8, 8, DDSCAPS_PRIMARYSURFACE, 0, nullptr, 0,
         DDERR_INVALIDPARAMS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DDSURFACEDESC2 desc = EmptyDesc();
        if (c.size)
            desc.dwSize = c.size;
        desc.dwFlags = c.flags;
        desc.dwWidth = c.width;
        desc.dwHeight = c.height;
        desc.ddsCaps.dwCaps = c.caps;
        desc.ddsCaps.dwCaps2 = c.caps2;
        if (c.format)
            desc.ddpfPixelFormat = *c.format;
        // A marker instead of null, to show that a refused creation leaves the caller's pointer as
        // it was.
        IDirectDrawSurface7 *surface = reinterpret_cast<IDirectDrawSurface7 *>(0x1);
        EXPECT_EQ(directDraw_->CreateSurface(&desc, &surface, nullptr), c.expected);
        EXPECT_EQ(surface, reinterpret_cast<IDirectDrawSurface7 *>(0x1));
    }
    EXPECT_EQ(directDraw_->CreateSurface(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(SurfaceTest, TexturesGoWhereTheirCapsSay) {
    DDPIXELFORMAT f16 = KnownFormat(PixelFormat::R5G6B5);
    struct Case {
        const char *name;
        DWORD caps, caps2;
        DWORD memory; // the memory caps reported
    };
    // The managed row names neither memory, yet the surface must report system memory. A test of
    // the reported caps thus cannot tell a managed texture from a plain system one; dwCaps2 can.
    const Case cases[] = {
        {"system", DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, 0, DDSCAPS_SYSTEMMEMORY},
        {"video", DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY, 0, DDSCAPS_VIDEOMEMORY},
        {"managed", DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD, DDSCAPS2_TEXTUREMANAGE,
         DDSCAPS_SYSTEMMEMORY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DDSURFACEDESC2 desc = EmptyDesc();
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = 64;
        desc.dwHeight = 32;
        desc.ddpfPixelFormat = f16;
        desc.ddsCaps.dwCaps = c.caps;
        desc.ddsCaps.dwCaps2 = c.caps2;
        IDirectDrawSurface7 *texture = nullptr;
        ASSERT_EQ(directDraw_->CreateSurface(&desc, &texture, nullptr), DD_OK);
        DDSURFACEDESC2 got = EmptyDesc();
        ASSERT_EQ(texture->GetSurfaceDesc(&got), DD_OK);
        EXPECT_EQ(got.dwWidth, 64u);
        EXPECT_EQ(got.dwHeight, 32u);
        // 64 pixels of two bytes each make 128 bytes, with no padding at this width.
        EXPECT_EQ(got.lPitch, 128);
        EXPECT_EQ(got.ddpfPixelFormat.dwGBitMask, 0x07E0u);
        EXPECT_EQ(got.ddsCaps.dwCaps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY), c.memory);
        EXPECT_EQ(got.ddsCaps.dwCaps2, c.caps2);
        EXPECT_EQ(texture->Release(), 0u);
    }
}

TEST_F(SurfaceTest, LockHandsOutOnlyTheSurfacesMemory) {
    IDirectDrawSurface7 *surface = CreatePlain(16, 8, DDSCAPS_SYSTEMMEMORY);
    DDSURFACEDESC2 whole = EmptyDesc();
    ASSERT_EQ(surface->Lock(nullptr, &whole, DDLOCK_WAIT, nullptr), DD_OK);
    DDSURFACEDESC2 again = EmptyDesc();
    // One lock at a time, even from the same thread. The refused call must also leave lpSurface
    // null, so that a caller who ignores the error gets no usable pointer.
    EXPECT_EQ(surface->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(again.lpSurface, nullptr);
    ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
    EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);

    RECT part{4, 2, 8, 4};
    DDSURFACEDESC2 locked = EmptyDesc();
    ASSERT_EQ(surface->Lock(&part, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    // Locking a rectangle gives the address of its top-left pixel: two rows down, then four pixels
    // of four bytes, 16 bytes in. The earlier lock is over, but its address still serves for
    // comparison because the memory stays in place between locks.
    EXPECT_EQ(static_cast<uint8_t *>(locked.lpSurface),
              static_cast<uint8_t *>(whole.lpSurface) + 2 * whole.lPitch + 4 * 4);
    ASSERT_EQ(surface->Unlock(&part), DD_OK);

    // Right and bottom are exclusive, so {0, 0, 16, 8} would be the whole surface. The four
    // rectangles reach past the right edge, start left of it, have no width (4 to 4) and reach
    // past the bottom.
    const RECT refused[] = {{0, 0, 17, 8}, {-1, 0, 4, 4}, {4, 4, 4, 8}, {0, 6, 16, 9}};
    for (RECT rect : refused) {
        DDSURFACEDESC2 desc = EmptyDesc();
        EXPECT_EQ(surface->Lock(&rect, &desc, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    }
    DDSURFACEDESC2 wrong = EmptyDesc();
    wrong.dwSize = 4;
    EXPECT_EQ(surface->Lock(nullptr, &wrong, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(surface->Lock(nullptr, nullptr, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    DDSURFACEDESC2 both = EmptyDesc();
    // The two flags contradict each other, so the lock is refused instead of one of them winning.
    EXPECT_EQ(surface->Lock(nullptr, &both, DDLOCK_READONLY | DDLOCK_WRITEONLY, nullptr),
              DDERR_INVALIDPARAMS);

    // The memory the Direct3D side draws into is the same.
    platform::ddraw::SurfaceMemory memory;
    ASSERT_TRUE(platform::ddraw::GetSurfaceMemory(surface, &memory));
    // Both sides must share one block of memory and not a copy, or pixels written through a lock
    // would be missing from what Direct3D draws.
    EXPECT_EQ(memory.bits, whole.lpSurface);
    EXPECT_EQ(memory.pitch, whole.lPitch);
    EXPECT_EQ(platform::ddraw::SurfaceDriverIndex(surface), 0);
    EXPECT_EQ(surface->Release(), 0u);
}

TEST_F(SurfaceTest, ClippersAreCountedAndObjectsReleaseToZero) {
    IDirectDrawClipper *clipper = nullptr;
    ASSERT_EQ(directDraw_->CreateClipper(0, &clipper, nullptr), DD_OK);
    // The output is the pointer to the live clipper, so this refusal must not overwrite it: the
    // lines below go on using it.
    EXPECT_EQ(directDraw_->CreateClipper(1, &clipper, nullptr), DDERR_INVALIDPARAMS);
    IDirectDrawSurface7 *surface = CreatePlain(8, 8, DDSCAPS_SYSTEMMEMORY);
    IDirectDrawClipper *attached = nullptr;
    EXPECT_EQ(surface->GetClipper(&attached), DDERR_NOCLIPPERATTACHED);
    ASSERT_EQ(surface->SetClipper(clipper), DD_OK);
    ASSERT_EQ(surface->GetClipper(&attached), DD_OK);
    // Three references exist here: the creator's, the surface's and the one GetClipper added.
    // Releasing the last leaves 2.
    EXPECT_EQ(attached->Release(), 2u);
    // The value is not the handle of a window, and the clipper checks that before it accepts it.
    EXPECT_EQ(clipper->SetHWnd(0, reinterpret_cast<HWND>(0x12345)), DDERR_INVALIDPARAMS);
    // Detaching drops the surface's reference, so the creator's is the last one and the next
    // Release reaches 0.
    ASSERT_EQ(surface->SetClipper(nullptr), DD_OK);
    EXPECT_EQ(clipper->Release(), 0u);
    EXPECT_EQ(surface->AddRef(), 2u);
    EXPECT_EQ(surface->Release(), 1u);
    EXPECT_EQ(surface->Release(), 0u);
    EXPECT_EQ(directDraw_->AddRef(), 2u);
    // One reference has to remain, the one the fixture holds through directDraw_.
    EXPECT_EQ(directDraw_->Release(), 1u);
}

TEST_F(SurfaceTest, InjectedFailuresAnswerForTheirTagOnly) {
    // The last two numbers of a rule are how many matching calls pass first and how many then
    // fail: 0, 1 fails the first call, while 1, 1 lets one through and fails the second.
    UseMachine({DriverWithMemory(64u << 20)},
               {{"IDirectDraw7::CreateSurface", "zbuffer", DDERR_OUTOFVIDEOMEMORY, 0, 1},
                {"IDirectDraw7::CreateSurface", "offscreen", E_OUTOFMEMORY, 1, 1},
                {"IDirectDrawSurface7::Lock", "", DDERR_SURFACEBUSY, 0, 1}});
    DDPIXELFORMAT z = DepthFormat(16, 0xFFFF);
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = desc.dwHeight = 8;
    desc.ddpfPixelFormat = z;
    desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
    IDirectDrawSurface7 *zBuffer = nullptr;
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &zBuffer, nullptr), DDERR_OUTOFVIDEOMEMORY);
    // Neither z-buffer call uses up the pass of the offscreen rule; if one did, the CreatePlain
    // below would be the call that fails.
    ASSERT_EQ(directDraw_->CreateSurface(&desc, &zBuffer, nullptr), DD_OK); // once only

    IDirectDrawSurface7 *first = CreatePlain(8, 8, 0); // the first offscreen call is skipped
    desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 8;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface7 *second = nullptr;
    // second stays null after the failure, so it is not among the surfaces released at the end.
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &second, nullptr), E_OUTOFMEMORY);

    DDSURFACEDESC2 locked = EmptyDesc();
    // Nothing holds this surface locked, so the busy answer comes from the rule. The rule is then
    // spent, and the same call succeeds.
    EXPECT_EQ(first->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(first->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    first->Unlock(nullptr);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(zBuffer->Release(), 0u);
}

// The version of a surface's memory contents; 0 when it has none (lost).
uint64_t ContentsOf(IDirectDrawSurface7 *surface) {
    platform::ddraw::SurfaceMemory memory;
    // memory is read only when the call succeeded, since a surface without memory leaves nothing
    // to report.
    return platform::ddraw::GetSurfaceMemory(surface, &memory) ? memory.contents : 0;
}

TEST_F(SurfaceTest, EveryProcessorWriteGivesTheMemoryANewContentsVersion) {
    IDirectDrawSurface7 *surface = CreatePlain(8, 8, DDSCAPS_VIDEOMEMORY);
    IDirectDrawSurface7 *source = CreatePlain(8, 8, DDSCAPS_SYSTEMMEMORY);
    // Two new surfaces already have different versions, so a version found on one surface cannot
    // be mistaken for the contents of the other.
    EXPECT_NE(ContentsOf(surface), ContentsOf(source));
    // The lambda returns nothing, which the ASSERT macros need. It touches no pixel: a lock counts
    // as a write by its flags alone, because writes through the pointer go unseen.
    const auto lockAndUnlock = [&](DWORD flags) {
        DDSURFACEDESC2 desc = EmptyDesc();
        ASSERT_EQ(surface->Lock(nullptr, &desc, flags, nullptr), DD_OK);
        ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
    };
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    // One pixel past the 8x8 surface on two sides, so the blit is refused before it changes
    // anything and the version must stay.
    RECT outside{0, 0, 9, 9};
    struct Case {
        const char *name;
        std::function<void()> act;
        bool writes;
    } cases[] = {
        {"read-only lock", [&] { lockAndUnlock(DDLOCK_WAIT | DDLOCK_READONLY); }, false},
        {"lock", [&] { lockAndUnlock(DDLOCK_WAIT); }, true},
        {"write-only lock", [&] { lockAndUnlock(DDLOCK_WRITEONLY); }, true},
        {"blit", [&] { surface->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr); }, true},
        {"colour fill", [&] { surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx); },
         true},
        {"refused blit", [&] { surface->Blt(&outside, source, nullptr, DDBLT_WAIT, nullptr); },
         false},
        {"blit from it", [&] { source->Blt(nullptr, surface, nullptr, DDBLT_WAIT, nullptr); },
         false},
    };
    for (const Case &c : cases) {
        // Read anew for each row, because the rows share one surface and earlier writes have
        // already moved its version on.
        const uint64_t before = ContentsOf(surface);
        c.act();
        const uint64_t after = ContentsOf(surface);
        // Checks both directions: a missed write would leave a stale copy in use, and a change
        // without a write would cause needless work.
        EXPECT_EQ(after != before, c.writes) << c.name;
        EXPECT_GE(after, before) << c.name << ": a version never comes back";
    }
    EXPECT_EQ(source->Release(), 0u);
    EXPECT_EQ(surface->Release(), 0u);
}

// The memory a released surface frees, as the room above hears of it.
std::vector<const uint8_t *> &ForgottenMemory() {
    // Static because the hook that fills it captures nothing. It outlives a single test, so it has
    // to be cleared before use.
    static std::vector<const uint8_t *> forgotten;
    return forgotten;
}

TEST_F(SurfaceTest, ContentsVersionsFollowTheMemoryThroughFlipsLossAndRelease) {
    HWND window = MakeWindow(0, 0, 320, 240);
    IDirectDrawSurface7 *front = CreateFullScreenChain(window, 1, 32);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    IDirectDrawSurface7 *back = nullptr;
    ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
    Fill(back, 0x00FF00);
    // The fill gave the back buffer a version of its own. After the flip front must report drawn
    // and back must report shown: the surfaces stay the same objects and exchange their memory,
    // and the versions move along with it.
    const uint64_t drawn = ContentsOf(back);
    const uint64_t shown = ContentsOf(front);
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(ContentsOf(front), drawn) << "the version goes with the memory";
    EXPECT_EQ(ContentsOf(back), shown);

    platform::ddraw::OnWindowDeactivated(window);
    platform::ddraw::OnWindowActivated(window);
    ASSERT_EQ(front->Restore(), DD_OK);
    EXPECT_GT(ContentsOf(front), drawn) << "restored memory holds other pixels";
    // Both are compared with drawn, the version from the fill, and not with shown: the back buffer
    // held shown before the loss, and it too must move past the filled contents.
    EXPECT_GT(ContentsOf(back), drawn);

    platform::ddraw::SurfaceMemory frontMemory, backMemory;
    // The addresses are taken after Restore and before the releases, since the surfaces cannot be
    // asked for them once they are gone.
    ASSERT_TRUE(platform::ddraw::GetSurfaceMemory(front, &frontMemory));
    ASSERT_TRUE(platform::ddraw::GetSurfaceMemory(back, &backMemory));
    platform::ddraw::Direct3DHooks hooks;
    hooks.forgetMemory = [](const uint8_t *bits) { ForgottenMemory().push_back(bits); };
    // Installed just before the releases, so the list holds nothing from the flip or the restore
    // above.
    platform::ddraw::SetDirect3DHooks(hooks);
    ForgottenMemory().clear();
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_TRUE(ForgottenMemory().empty()) << "the chain keeps its back buffer";
    EXPECT_EQ(front->Release(), 0u);
    // The order is checked too: the back buffer's memory is reported first, then the primary's,
    // both during the release of the primary.
    EXPECT_EQ(ForgottenMemory(), (std::vector<const uint8_t *>{backMemory.bits, frontMemory.bits}));
    // The hooks are shared by the whole program, so they are emptied again; otherwise surfaces of
    // later tests would still be added to the list.
    platform::ddraw::SetDirect3DHooks({});
    DestroyWindow(window);
}

} // namespace
} // namespace ddraw_test
