// Lost surfaces: focus loss in full screen and desktop changes lose the
// video-memory surfaces; Restore waits for the mode and brings memory back
// without its contents.
#include "platform/ddraw/notifications.h"

#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

using LostSurfacesTest = DirectDrawTest;

// The pattern restored memory shows: magenta at the top-left corner.
constexpr uint32_t kPattern565 = 0xF81F;

// Takes one full-screen program through loss, refused calls, reactivation and Restore. The
// system-memory surface is the control: it must stay usable and keep its pixels throughout.
TEST_F(LostSurfacesTest, FocusLossLosesVideoMemoryUntilTheModeIsBack) {
    HWND window = MakeWindow(100, 100, 320, 240);
    CreateDirectDraw();
    IDirectDrawSurface7 *front = CreateFullScreenChain(window, 1, 16);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    IDirectDrawSurface7 *back = nullptr;
    ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
    IDirectDrawSurface7 *video = CreatePlain(32, 32, DDSCAPS_VIDEOMEMORY);
    IDirectDrawSurface7 *system = CreatePlain(32, 32, DDSCAPS_SYSTEMMEMORY);
    // Green differs from both the magenta and the black of the restored pattern, so old contents
    // that survived would show up in the checks below.
    Fill(back, 0x07E0);
    Fill(video, 0x07E0);
    Fill(system, 0x07E0);

    // The notification is called directly, so the loss happens at this exact point and does not
    // depend on real focus changes.
    platform::ddraw::OnWindowDeactivated(window);
    struct Expectation {
        IDirectDrawSurface7 *surface;
        HRESULT lost;
    };
    for (const Expectation &e :
         {Expectation{front, DDERR_SURFACELOST}, Expectation{back, DDERR_SURFACELOST},
          Expectation{video, DDERR_SURFACELOST}, Expectation{system, DD_OK}})
        EXPECT_EQ(e.surface->IsLost(), e.lost);
    EXPECT_EQ(directDraw_->TestCooperativeLevel(), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    DDSURFACEDESC2 desc = EmptyDesc();
    EXPECT_EQ(video->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    // The source is intact here; the lost target alone is enough to refuse the blit.
    EXPECT_EQ(back->Blt(nullptr, system, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(front->Restore(), DDERR_WRONGMODE);
    EXPECT_EQ(PixelAt(system, 0, 0), 0x07E0u);

    // Activation brings the mode back but not the memory, so the cooperative level is fine while
    // the surfaces are still lost.
    platform::ddraw::OnWindowActivated(window);
    EXPECT_EQ(directDraw_->TestCooperativeLevel(), DD_OK);
    EXPECT_EQ(front->IsLost(), DDERR_SURFACELOST); // still lost until restored
    ASSERT_EQ(front->Restore(), DD_OK);
    EXPECT_EQ(back->IsLost(), DD_OK); // the chain comes back with its primary
    EXPECT_EQ(PixelAt(back, 0, 0), kPattern565);
    // The pattern is not one flat colour: eight pixels to the right of the magenta corner the
    // memory is black.
    EXPECT_EQ(PixelAt(back, 8, 0), 0u);
    EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // This surface is not part of the chain, so restoring the primary did not bring it back and it
    // needs a call of its own.
    ASSERT_EQ(video->Restore(), DD_OK);
    EXPECT_EQ(PixelAt(video, 0, 0), kPattern565);

    EXPECT_EQ(video->Release(), 0u);
    EXPECT_EQ(system->Release(), 0u);
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(front->Release(), 0u);
    DestroyWindow(window);
}

// In a window the loss is final for this object: Restore answers DDERR_WRONGMODE, and no
// activation follows that could mend it as in full screen.
TEST_F(LostSurfacesTest, ADesktopChangeNeedsANewObjectInAWindow) {
    HWND window = MakeWindow(100, 100, 320, 240);
    CreateDirectDraw();
    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7 *primary = nullptr;
    ASSERT_EQ(directDraw_->CreateSurface(&desc, &primary, nullptr), DD_OK);
    IDirectDrawSurface7 *back = CreatePlain(64, 64, DDSCAPS_VIDEOMEMORY);

    platform::ddraw::OnDisplayChanged();
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(directDraw_->TestCooperativeLevel(), DDERR_WRONGMODE);
    EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE);
    EXPECT_EQ(back->Restore(), DDERR_WRONGMODE);
    // Lost surfaces still count references normally, so a program can release them and then the
    // object before it starts again.
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(primary->Release(), 0u);
    EXPECT_EQ(directDraw_->Release(), 0u);

    // A new object made after the change works again.
    CreateDirectDraw();
    // The cooperative level belongs to the object, not to the window, so the new object has to set
    // it again.
    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(directDraw_->TestCooperativeLevel(), DD_OK);
    DestroyWindow(window);
}

} // namespace
} // namespace ddraw_test
