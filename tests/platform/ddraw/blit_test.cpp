// Blt: clipping to the visible client area on the primary, conversion
// between 16- and 32-bit surfaces, stretching and the rectangle checks.
#include "platform/host/host.h"

#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

using BlitTest = DirectDrawTest;

// Reads what the window shows, straight from the host's client pixels. The top byte is masked off,
// so the 0xDEADBEEF returned for a missing or too small client area can never equal a real colour
// and fails the comparison. Callers keep x and y at zero or above, since only the upper bounds are
// tested.
uint32_t ClientPixel(HWND window, int x, int y) {
    platform::host::ClientPixels client = platform::host::WindowClientPixels(window);
    if (client.pixels == nullptr || x >= client.width || y >= client.height)
        return 0xDEADBEEF;
    // The pitch here counts whole pixels, unlike the lPitch of a locked surface, which counts
    // bytes.
    return client.pixels[y * client.pitch + x] & 0xFFFFFF;
}

// Writes behind DirectDraw's back, so a test can mark the client area first and then tell which
// pixels a blit reached.
void PaintClient(HWND window, uint32_t colour) {
    platform::host::ClientPixels client = platform::host::WindowClientPixels(window);
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x)
            client.pixels[y * client.pitch + x] = colour;
}

// Holds a desktop primary with a clipper attached but no window yet. A test that blits to the
// primary first gives the clipper its window with SetHWnd.
class WindowBlitTest : public BlitTest {
protected:
    void SetUp() override {
        BlitTest::SetUp();
        CreateDirectDraw();
        // CreateSurface is refused until a cooperative level is set. DDSCL_NORMAL needs no window,
        // so null will do.
        ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        DDSURFACEDESC2 desc = EmptyDesc();
        // A primary is described by its caps alone; its size and format come from the desktop.
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(directDraw_->CreateSurface(&desc, &primary_, nullptr), DD_OK);
        ASSERT_EQ(directDraw_->CreateClipper(0, &clipper_, nullptr), DD_OK);
        ASSERT_EQ(primary_->SetClipper(clipper_), DD_OK);
    }
    void TearDown() override {
        // The attached clipper is referenced by the primary as well, so the primary goes first and
        // the clipper's own Release can then reach zero. The base TearDown comes last because it
        // releases directDraw_ and resets the platform.
        EXPECT_EQ(primary_->Release(), 0u);
        EXPECT_EQ(clipper_->Release(), 0u);
        BlitTest::TearDown();
    }
    IDirectDrawSurface7 *primary_ = nullptr;
    IDirectDrawClipper *clipper_ = nullptr;
};

TEST_F(WindowBlitTest, ThePrimaryIsTheDesktopInTheDesktopsFormat) {
    DDSURFACEDESC2 desc = EmptyDesc();
    ASSERT_EQ(primary_->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 1024u);
    EXPECT_EQ(desc.dwHeight, 768u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xFF0000u);
    EXPECT_NE(desc.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE, 0u);
}

TEST_F(WindowBlitTest, ABlitToThePrimaryLandsInTheVisibleClientArea) {
    // The client area hangs over the desktop's right and bottom edges.
    HWND window = MakeWindow(900, 700, 200, 100);
    ASSERT_EQ(clipper_->SetHWnd(0, window), DD_OK);
    PaintClient(window, 0x00101010);
    // A 16-bit source on a 32-bit desktop forces a conversion: 0xF800, full red in R5G6B5, must
    // arrive as 0xFF0000.
    DDPIXELFORMAT format = KnownFormat(PixelFormat::R5G6B5);
    IDirectDrawSurface7 *back = CreatePlain(200, 100, DDSCAPS_SYSTEMMEMORY, &format);
    Fill(back, 0xF800);

    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // MakeWindow places the client area, not the frame, at the given position, and the probes
    // below rely on it.
    ASSERT_EQ(origin.x, 900);
    ASSERT_EQ(origin.y, 700);
    RECT source{0, 0, 200, 100};
    // Blits to the primary use screen coordinates. This rectangle ends at 1100,800, past the
    // 1024x768 desktop; with a clipper it is cut, whereas without one a rectangle past the edge is
    // refused with DDERR_INVALIDRECT.
    RECT dest{origin.x, origin.y, origin.x + 200, origin.y + 100};
    ASSERT_EQ(primary_->Blt(&dest, back, &source, DDBLT_WAIT, nullptr), DD_OK);

    struct Probe {
        int x, y;
        uint32_t expected;
    };
    // With the client origin at 900,700, the desktop leaves 1024 - 900 = 124 columns and 768 - 700
    // = 68 rows visible. Pixel 123,67 is therefore the last one drawn, and 124 or 68 must keep the
    // painted 0x101010.
    const Probe probes[] = {
        {0, 0, 0xFF0000},    // on the desktop: converted from 16 bits
        {123, 67, 0xFF0000}, // the last visible pixel
        {124, 10, 0x101010}, // beyond the desktop's right edge
        {10, 68, 0x101010},  // below its bottom edge
    };
    for (const Probe &probe : probes)
        EXPECT_EQ(ClientPixel(window, probe.x, probe.y), probe.expected)
            << probe.x << "," << probe.y;
    EXPECT_EQ(primary_->GetBltStatus(DDGBS_ISBLTDONE), DD_OK);
    EXPECT_EQ(back->Release(), 0u);
    DestroyWindow(window);
}

// Through a clipper the blit draws what is visible of the window and succeeds
// wherever the window lies: across any edge of the desktop, larger than it,
// or entirely off it.
TEST_F(WindowBlitTest, ABlitThroughTheClipperSucceedsWhereverTheWindowLies) {
    struct Case {
        const char *name;
        int x, y, width, height;
        // Each pair must land on the desktop once the window's position is added: -50 + 60 and -30
        // + 40 give 10,10, and 0 + 1000 and 20 + 700 give 1000,720.
        int visibleX, visibleY; // a client pixel that shows the blit; -1: none
    } cases[] = {
        {"over the left and top edges", -50, -30, 200, 100, 60, 40},
        {"larger than the desktop", 0, 20, 1300, 1000, 1000, 700},
        {"right of the desktop", 1100, 10, 200, 100, -1, -1},
        {"below the desktop", 10, 900, 200, 100, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = MakeWindow(c.x, c.y, c.width, c.height);
        ASSERT_EQ(clipper_->SetHWnd(0, window), DD_OK);
        // No format is given, so the surface takes the desktop's 32 bits and the fill value below
        // is a plain X8R8G8B8 colour.
        IDirectDrawSurface7 *back = CreatePlain(c.width, c.height, DDSCAPS_SYSTEMMEMORY);
        Fill(back, 0x00ABCDEF);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        RECT source{0, 0, c.width, c.height};
        RECT dest{origin.x, origin.y, origin.x + c.width, origin.y + c.height};
        EXPECT_EQ(primary_->Blt(&dest, back, &source, DDBLT_WAIT, nullptr), DD_OK);
        // With the window wholly off the desktop there is no pixel to check, and success of the
        // blit is the whole result.
        if (c.visibleX >= 0) {
            EXPECT_EQ(ClientPixel(window, c.visibleX, c.visibleY), 0xABCDEFu);
        }
        EXPECT_EQ(back->Release(), 0u);
        DestroyWindow(window);
    }
}

TEST_F(WindowBlitTest, ADestinationLargerThanTheWindowIsCutToItsClientArea) {
    HWND window = MakeWindow(100, 100, 64, 48);
    ASSERT_EQ(clipper_->SetHWnd(0, window), DD_OK);
    PaintClient(window, 0);
    IDirectDrawSurface7 *back = CreatePlain(256, 256, DDSCAPS_SYSTEMMEMORY);
    Fill(back, 0x00ABCDEF);
    // A blit over the whole desktop changes only what lies under the client area.
    Fill(primary_, 0x00000001);
    // Null rectangles stand for the whole surfaces, so 256x256 is stretched over 1024x768. The
    // source has a single colour, so scaling cannot affect the values checked.
    ASSERT_EQ(primary_->Blt(nullptr, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(ClientPixel(window, 63, 47), 0xABCDEFu);
    // The client area starts at 100,100, so this is the nearest pixel diagonally outside it and
    // must keep the value filled in through Lock, which the clipper does not limit.
    EXPECT_EQ(PixelAt(primary_, 99, 99) & 0xFFFFFF, 0x000001u);
    EXPECT_EQ(PixelAt(primary_, 100, 100) & 0xFFFFFF, 0xABCDEFu);
    EXPECT_EQ(back->Release(), 0u);
    DestroyWindow(window);
}

TEST_F(BlitTest, ConvertsBetweenFormatsAndStretches) {
    CreateDirectDraw();
    ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DDPIXELFORMAT f16 = KnownFormat(PixelFormat::R5G6B5), f32 = KnownFormat(PixelFormat::X8R8G8B8);
    IDirectDrawSurface7 *small = CreatePlain(2, 2, DDSCAPS_SYSTEMMEMORY, &f32);
    IDirectDrawSurface7 *wide = CreatePlain(4, 4, DDSCAPS_SYSTEMMEMORY, &f16);
    IDirectDrawSurface7 *back = CreatePlain(4, 4, DDSCAPS_SYSTEMMEMORY, &f32);
    DDSURFACEDESC2 desc = EmptyDesc();
    ASSERT_EQ(small->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    auto *row0 = static_cast<uint32_t *>(desc.lpSurface);
    // lPitch is in bytes and may exceed the 8 bytes that two pixels take, so the step to the next
    // row is made on a byte pointer.
    auto *row1 = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(desc.lpSurface) + desc.lPitch);
    row0[0] = 0xFF0000;
    row0[1] = 0x00FF00;
    row1[0] = 0x0000FF;
    row1[1] = 0xFFFFFF;
    ASSERT_EQ(small->Unlock(nullptr), DD_OK);

    // 32 -> 16 bits, stretched to twice the size: each source pixel covers 2x2.
    ASSERT_EQ(wide->Blt(nullptr, small, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // Destination pixel x,y comes from source x/2,y/2: 1,1 reads the red 0,0; 2,0 the green 1,0;
    // 1,3 the blue 0,1; and 3,3 the white 1,1.
    EXPECT_EQ(PixelAt(wide, 1, 1), 0xF800u);
    EXPECT_EQ(PixelAt(wide, 2, 0), 0x07E0u);
    EXPECT_EQ(PixelAt(wide, 1, 3), 0x001Fu);
    EXPECT_EQ(PixelAt(wide, 3, 3), 0xFFFFu);
    // And back to 32 bits: full intensity survives the round trip.
    ASSERT_EQ(back->Blt(nullptr, wide, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // Six-bit green 63 has to widen to 255; a bare shift by two would give 252, or 0xFC. The mask
    // drops the unused top byte.
    EXPECT_EQ(PixelAt(back, 3, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(PixelAt(back, 3, 3) & 0xFFFFFF, 0xFFFFFFu);

    // A colour fill writes the raw value of the destination's format.
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0x1234;
    // Right and bottom are exclusive, so this covers the single pixel 3,3, and its neighbour 2,2
    // must stay white.
    RECT corner{3, 3, 4, 4};
    ASSERT_EQ(wide->Blt(&corner, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(PixelAt(wide, 3, 3), 0x1234u);
    EXPECT_EQ(PixelAt(wide, 2, 2), 0xFFFFu);

    EXPECT_EQ(small->Release(), 0u);
    EXPECT_EQ(wide->Release(), 0u);
    EXPECT_EQ(back->Release(), 0u);
}

TEST_F(BlitTest, RefusesBadRectanglesFlagsAndBusySurfaces) {
    CreateDirectDraw();
    ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    IDirectDrawSurface7 *from = CreatePlain(16, 16, DDSCAPS_SYSTEMMEMORY);
    IDirectDrawSurface7 *to = CreatePlain(16, 16, DDSCAPS_SYSTEMMEMORY);
    // A known colour in the destination lets the end of the test show that no refused blit wrote
    // to it.
    Fill(to, 0x00777777);
    struct Case {
        const char *name;
        RECT dest, source;
        DWORD flags;
        HRESULT expected;
    };
    const Case cases[] = {
        {"dest past the edge", {0, 0, 17, 16}, {0, 0, 16, 16}, DDBLT_WAIT, DDERR_INVALIDRECT},
        {"dest inverted", {8, 0, 4, 16}, {0, 0, 16, 16}, DDBLT_WAIT, DDERR_INVALIDRECT},
        {"source negative", {0, 0, 16, 16}, {-1, 0, 16, 16}, DDBLT_WAIT, DDERR_INVALIDRECT},
        {"source empty", {0, 0, 16, 16}, {4, 4, 4, 8}, DDBLT_WAIT, DDERR_INVALIDRECT},
        {"unsupported effect", {0, 0, 16, 16}, {0, 0, 16, 16}, DDBLT_DDFX, DDERR_UNSUPPORTED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Blt takes pointers to non-const rectangles, so the const table entries are copied.
        RECT dest = c.dest, source = c.source;
        EXPECT_EQ(to->Blt(&dest, from, &source, c.flags, nullptr), c.expected);
    }
    // Without a source the blit has nothing to copy, and a colour fill without a DDBLTFX has no
    // colour to write.
    EXPECT_EQ(to->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(to->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDPARAMS);
    DDSURFACEDESC2 desc = EmptyDesc();
    ASSERT_EQ(from->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // DDBLT_WAIT does not help here: the lock is held by the caller itself, so the blit reports
    // busy instead of waiting.
    EXPECT_EQ(to->Blt(nullptr, from, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
    ASSERT_EQ(from->Unlock(nullptr), DD_OK);
    // Nothing was written by the refused blits.
    EXPECT_EQ(PixelAt(to, 0, 0), 0x00777777u);
    EXPECT_EQ(from->Release(), 0u);
    EXPECT_EQ(to->Release(), 0u);
}

} // namespace
} // namespace ddraw_test
