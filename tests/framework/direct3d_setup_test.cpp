// Building Direct3D for every choice, every failure of the set-up on machines
// with injected failures, and taking it all down again.
#include "framework/kalvex.h"
#include "tests/framework/direct3d_fixture.h"

#include <string>

namespace {

using SetupTest = Direct3DTest;

const char kMemoryShortage[] = "memory";

// A row chooses a path through the set-up with the first three numbers, makes one platform call on
// that path fail, and states the log line, message box and cursor state that must follow.
struct FailureRow {
    const char *name;
    int fullScreen;
    int buffering;
    int zBuffer;
    const char *operation;
    const char *when; // tag; kMemoryShortage rows answer DDERR_OUTOFVIDEOMEMORY
    HRESULT result;
    const char *logLine;
    const char *boxText;
    bool cursorShown;
};

// The set-up is driven once per row with a single injected failure. Several calls appear twice,
// once with an out-of-memory code and once with E_FAIL, because a shortage gets its own box text
// with advice for the user.
TEST_F(SetupTest, EveryFailureLogsShowsItsBoxAndLeavesRenderingStopped) {
    const HRESULT kOut = DDERR_OUTOFVIDEOMEMORY;
    // Full screen with buffering 1 creates a lone primary surface, with 2 or 3 a flipping chain;
    // window mode creates a primary surface and a separate offscreen back buffer. CreateSurface
    // therefore runs for different purposes, and the tag picks which of them fails. GetSurfaceDesc
    // needs no tag: buffering 1 leads to the front buffer's message and 2 to the back buffer's.
    const FailureRow rows[] = {
        {"DirectDrawCreateEx", 0, 2, 0, "DirectDrawCreateEx", "", E_FAIL,
         "Kalvex *ERROR* : DirectDrawCreateEx() failed\n", "Failed to create DirectDraw object",
         true},
        {"exclusive mode", 1, 2, 0, "IDirectDraw7::SetCooperativeLevel", "fullscreen", E_FAIL,
         "Kalvex *ERROR* : SetCooperativeLevel() (EXCLUSIVE | FULLSCREEN) failed.\n",
         "Failed to set Cooperative Level to FullScreen\nExiting program", true},
        {"display mode", 1, 2, 0, "IDirectDraw7::SetDisplayMode", "", E_FAIL,
         "Kalvex *ERROR* : SetDisplayMode() failed\n",
         "Unable to set display mode to 640x480x16\nExiting program", false},
        {"front buffer short", 1, 1, 0, "IDirectDraw7::CreateSurface", "primary", kOut,
         "Kalvex *ERROR* : CreateSurface() failed (Primary surface)\n",
         "Not enough memory to create front buffer\nPlease restart the program with a lower "
         "resolution",
         true},
        {"front buffer", 1, 1, 0, "IDirectDraw7::CreateSurface", "primary", E_FAIL,
         "Kalvex *ERROR* : CreateSurface() failed (Primary surface)\n",
         "Failed to create primary surface", true},
        {"front buffer description", 1, 1, 0, "IDirectDrawSurface7::GetSurfaceDesc", "", E_FAIL,
         "Kalvex *ERROR* : GetSurfaceDesc() failed (Primary surface).\n",
         "Unable to get front buffer surface description\nExiting program", true},
        {"flipping chain short", 1, 3, 0, "IDirectDraw7::CreateSurface", "flippingchain",
         E_OUTOFMEMORY, "Kalvex *ERROR* : CreateSurface() failed (Primary surface).\n",
         "Not enough memory to create surfaces\nPlease restart the program with a lower "
         "resolution or with a lower Buffering mode",
         true},
        {"flipping chain", 1, 2, 0, "IDirectDraw7::CreateSurface", "flippingchain", E_FAIL,
         "Kalvex *ERROR* : CreateSurface() failed (Primary surface).\n", "Failed to create surface",
         true},
        {"back buffer description", 1, 2, 0, "IDirectDrawSurface7::GetSurfaceDesc", "", E_FAIL,
         "Kalvex *ERROR* : GetSurfaceDesc() failed (Back buffer).\n",
         "Unable to get back buffer surface description", true},
        {"normal mode", 0, 2, 0, "IDirectDraw7::SetCooperativeLevel", "normal", E_FAIL,
         "Kalvex *ERROR* : SetCooperativeLevel() (NORMAL) failed.\n",
         "Unable to set Cooperative Level to Normal for Window mode\nExiting program", false},
        {"window primary short", 0, 2, 0, "IDirectDraw7::CreateSurface", "primary", kOut,
         "Kalvex *ERROR* : CreateSurface() failed (Primary surface).\n",
         "Not enough memory to create primary surface\nPlease restart the program with a lower "
         "window size",
         false},
        {"window primary", 0, 2, 0, "IDirectDraw7::CreateSurface", "primary", E_FAIL,
         "Kalvex *ERROR* : CreateSurface() failed (Primary surface).\n",
         "Failed to create primary surface for Window mode\nExiting program", false},
        {"window back buffer short", 0, 2, 0, "IDirectDraw7::CreateSurface", "offscreen", kOut,
         "Kalvex *ERROR* : CreateSurface() failed (Back buffer).\n",
         "Not enough memory to create back buffer\nPlease restart the program with a lower "
         "window size",
         false},
        {"window back buffer", 0, 2, 0, "IDirectDraw7::CreateSurface", "offscreen", E_FAIL,
         "Kalvex *ERROR* : CreateSurface() failed (Back buffer).\n",
         "Failed to create back buffer in Window mode\nExiting program", false},
        {"clipper", 0, 2, 0, "IDirectDraw7::CreateClipper", "", E_FAIL,
         "Kalvex *ERROR* : CreateClipper() failed.\n", "Failed to create Clipper\nExiting program",
         false},
        {"z-buffer short", 0, 2, 1, "IDirectDraw7::CreateSurface", "zbuffer", kOut,
         "Kalvex *ERROR* : Not enough memory to create Z-Buffer.\n",
         "Not enough memory to create Z-Buffer surface\nExiting program", true},
        {"z-buffer", 1, 2, 1, "IDirectDraw7::CreateSurface", "zbuffer", E_FAIL,
         "Kalvex *ERROR* : CreateSurface() failed (Z-Buffer).\n",
         "Failed to create Z-Buffer\nExiting program", true},
        {"z-buffer to back buffer", 0, 2, 1, "IDirectDrawSurface7::AddAttachedSurface", "", E_FAIL,
         "Kalvex *ERROR* : AddAttachedSurface() failed (Z-Buffer to Back buffer).\n",
         "Failed to attach Z-Buffer to back buffer\nExiting program", true},
        {"z-buffer to front buffer", 1, 1, 1, "IDirectDrawSurface7::AddAttachedSurface", "", E_FAIL,
         "Kalvex *ERROR* : AddAttachedSurface() failed (Z-Buffer to Primary surface).\n",
         "Failed to attach Z-Buffer to primary buffer\nExiting program", true},
        {"device on back buffer", 0, 2, 0, "IDirect3D7::CreateDevice", "", E_FAIL,
         "Kalvex *ERROR* : CreateDevice() failed (D3D Device to Back buffer).\n",
         "Unable to create D3D device 3\nExiting program", true},
        {"device on front buffer", 1, 1, 0, "IDirect3D7::CreateDevice", "", E_FAIL,
         "Kalvex *ERROR* : CreateDevice() failed (D3D Device to primary surface) .\n",
         "Unable to create D3D device 3\nExiting program", true},
        {"viewport", 1, 3, 1, "IDirect3DDevice7::SetViewport", "", E_FAIL,
         "Kalvex *ERROR* : SetViewport() failed.\n", "Failed to set viewport\nExiting program",
         true},
    };
    for (const FailureRow &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        platform::MachineProfile machine = Machine();
        // The rule has to be in the profile before Prepare(), which hands the profile to the
        // platform.
        machine.failures.push_back(Fail(row.operation, row.when, row.result));
        Prepare(machine);
        // These choices come after Prepare(), which itself sets bufferingMode to 2 and zBufferOn
        // to 0 and would overwrite them.
        ShellState.fullScreen = row.fullScreen;
        ShellState.bufferingMode = row.buffering;
        ShellState.zBufferOn = row.zBuffer;
        // Hidden before, as after a full screen: only some failures show it again.
        ShellState.cursorShown = 0;

        EXPECT_FALSE(Initialise());
        EXPECT_TRUE(Logged(row.logLine)) << Log();
        const auto &boxes = platform::test::MessageBoxes();
        // Exactly one box is expected, and the assertion ends the test here otherwise, so that
        // boxes[0] is not read from an empty list.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, row.boxText);
        EXPECT_EQ(boxes[0].caption, "Test caption");
        EXPECT_EQ(boxes[0].owner, ShellState.window);
        EXPECT_EQ(boxes[0].type, (UINT)(MB_OK | MB_ICONERROR));
        // The cursor was hidden before the call, so a 1 here was set during Initialise().
        EXPECT_EQ(ShellState.cursorShown, row.cursorShown ? 1 : 0);
        // A failed set-up must leave the state that keeps frames from being drawn, whatever had
        // already been built, and must not reach the application's InitView.
        EXPECT_EQ(ShellState.notReady, 1);
        EXPECT_EQ(ShellState.renderingActive, 0);
        EXPECT_EQ(fake_app::Count("InitView"), 0);

        // The caller takes down what was built; no FreeView without InitView.
        D3DFEReleaseAll();
        EXPECT_EQ(fake_app::Count("FreeView"), 0);
        // Rows fail at different depths, from no DirectDraw object at all to a finished device
        // without a viewport, and the release has to cope with each of them.
        EXPECT_EQ(ShellState.directDraw, nullptr);
        EXPECT_EQ(ShellState.primarySurface, nullptr);
    }
}

// D3DFE_NO_FAILURE_MESSAGES silences the log line and the box when the application's InitView
// fails. The failure itself is unchanged: Initialise() still returns FALSE and rendering stays
// off.
TEST_F(SetupTest, FailingInitViewReportsOnlyWithoutTheQuietFlag) {
    for (DWORD preferences : {0u, (DWORD)D3DFE_NO_FAILURE_MESSAGES}) {
        SCOPED_TRACE(preferences);
        SetUp();
        Prepare();
        ShellState.preferences = preferences;
        fake_app::Get().initViewResult = FALSE;

        EXPECT_FALSE(Initialise());
        EXPECT_EQ(ShellState.viewReady, 0);
        EXPECT_EQ(ShellState.renderingActive, 0);
        const bool quiet = preferences != 0;
        // Both sides are booleans, so the check works in both directions: the line must be there
        // without the flag and absent with it.
        EXPECT_EQ(Logged("Kalvex *ERROR* : InitView() failed.\n"), !quiet);
        EXPECT_EQ(platform::test::MessageBoxes().size(), quiet ? 0u : 1u);
        if (!quiet) {
            EXPECT_EQ(platform::test::MessageBoxes()[0].text,
                      "The InitView() function has failed\nExiting program");
        }
        D3DFEReleaseAll();
        // InitView was called but failed, so viewReady stayed 0 and the release must not call its
        // counterpart.
        EXPECT_EQ(fake_app::Count("FreeView"), 0);
    }
}

// The back buffer is missing in one combination, full screen with buffering 1, where the device
// draws straight to the front buffer. A window has one even with buffering 1. The clipper belongs
// to window mode, and the z-buffer follows its own switch.
TEST_F(SetupTest, EachChoiceBuildsItsSurfacesDeviceAndViewport) {
    struct Case {
        int fullScreen, buffering, zBuffer;
        bool backBuffer;
        DWORD width, height;
    } cases[] = {
        {0, 1, 0, true, 640, 480}, {0, 3, 1, true, 640, 480}, {1, 1, 1, false, 640, 480},
        {1, 2, 0, true, 640, 480}, {1, 3, 1, true, 640, 480},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fullScreen << " " << c.buffering << " " << c.zBuffer);
        SetUp();
        Prepare();
        ShellState.fullScreen = c.fullScreen;
        ShellState.bufferingMode = c.buffering;
        ShellState.zBufferOn = c.zBuffer;
        ASSERT_TRUE(Initialise()) << Log();
        ShellStateRecord &s = ShellState;
        EXPECT_EQ(s.notReady, 0);
        EXPECT_EQ(s.renderingActive, 1);
        EXPECT_EQ(s.viewReady, 1);
        // The application is told the size of the drawing area through InitView; the viewport
        // below must agree with it.
        EXPECT_EQ(fake_app::Get().viewWidth, c.width);
        EXPECT_EQ(fake_app::Get().viewHeight, c.height);
        EXPECT_EQ(s.backBuffer != nullptr, c.backBuffer);
        EXPECT_EQ(s.clipper != nullptr, c.fullScreen == 0);
        EXPECT_EQ(s.zBuffer != nullptr, c.zBuffer == 1);
        // The pointer starts at a value no surface has, so in the case without a back buffer the
        // check fails unless null is really written.
        IDirectDrawSurface7 *backBuffer = (IDirectDrawSurface7 *)1;
        D3DFEGetVariable(D3DFE_VAR_BACK_BUFFER, &backBuffer);
        EXPECT_EQ(backBuffer, s.backBuffer);

        // The device draws into the back buffer, else into the front buffer.
        IDirectDrawSurface7 *target = nullptr;
        ASSERT_EQ(s.device->GetRenderTarget(&target), D3D_OK);
        EXPECT_EQ(target, c.backBuffer ? s.backBuffer : s.primarySurface);
        // GetRenderTarget adds a reference to the surface it returns. Without this release the
        // surface would outlive D3DFEReleaseAll().
        target->Release();
        D3DVIEWPORT7 viewport;
        ASSERT_EQ(s.device->GetViewport(&viewport), D3D_OK);
        EXPECT_EQ(viewport.dwX, 0u);
        EXPECT_EQ(viewport.dwWidth, c.width);
        EXPECT_EQ(viewport.dwHeight, c.height);
        EXPECT_EQ(viewport.dvMaxZ, 1.0f);

        if (c.zBuffer) {
            // The software device keeps its z-buffer in system memory.
            DDSURFACEDESC2 desc;
            memset(&desc, 0, sizeof(desc));
            desc.dwSize = sizeof(desc);
            ASSERT_EQ(s.zBuffer->GetSurfaceDesc(&desc), DD_OK);
            EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
            EXPECT_EQ(desc.dwWidth, c.width);
        }
        // Full screen confines the cursor to the client area and hides it.
        RECT clip;
        // The helper's return value tells whether a clip is in force; the rectangle itself is not
        // checked.
        EXPECT_EQ(platform::test::CursorClipRect(&clip), c.fullScreen == 1);
        EXPECT_EQ(s.cursorShown, c.fullScreen ? 0 : 1);
        // Each case takes down what it built before the next SetUp() and Prepare() start over.
        D3DFEReleaseAll();
    }
}

// This follows one full life: build, release, release again, rebuild. FreeView must run once for
// each successful InitView, so the counts end at two and two.
TEST_F(SetupTest, ReleaseTakesEverythingDownOnceAndFreeViewMatchesInitView) {
    Prepare();
    ShellState.zBufferOn = 1;
    ASSERT_TRUE(Initialise());
    ShellStateRecord &s = ShellState;

    // A texture in the table is the framework's to release.
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 8;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    IDirectDrawSurface7 *texture = nullptr;
    ASSERT_EQ(s.directDraw->CreateSurface(&desc, &texture, NULL), DD_OK);
    // The texture now has two references, one for the table and one for this test, which keeps the
    // object alive for a look after the release.
    texture->AddRef();
    TextureTable.textures[0] = texture;
    TextureTable.textureCount = 1;
    // A value other than -1 is stored so that the reset by D3DFEReleaseAll() can be seen.
    TextureTable.opaqueFormat = 2;
    // The menu bar must exist now, or finding it null after the release would prove nothing.
    EXPECT_NE(s.menuBar, nullptr);

    D3DFEReleaseAll();
    EXPECT_EQ(fake_app::Count("FreeView"), 1);
    // A count of zero means that the framework gave up exactly the table's reference: with none
    // released this would return 1.
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(TextureTable.textures[0], nullptr);
    EXPECT_EQ(TextureTable.textureCount, 0);
    EXPECT_EQ(TextureTable.opaqueFormat, -1);
    EXPECT_EQ(s.device, nullptr);
    EXPECT_EQ(s.zBuffer, nullptr);
    EXPECT_EQ(s.clipper, nullptr);
    EXPECT_EQ(s.backBuffer, nullptr);
    EXPECT_EQ(s.primarySurface, nullptr);
    EXPECT_EQ(s.direct3D, nullptr);
    EXPECT_EQ(s.directDraw, nullptr);
    EXPECT_EQ(s.menuBar, nullptr);
    EXPECT_EQ(s.viewReady, 0);
    EXPECT_EQ(s.renderingActive, 0);

    // A second release finds nothing to do.
    std::string before = Log();
    D3DFEReleaseAll();
    EXPECT_EQ(fake_app::Count("FreeView"), 1);
    EXPECT_EQ(Log(), before);

    // A rebuild gets its own FreeView.
    ASSERT_TRUE(Initialise());
    D3DFEReleaseAll();
    EXPECT_EQ(fake_app::Count("InitView"), 2);
    EXPECT_EQ(fake_app::Count("FreeView"), 2);
}

// The framework's menus go; the application's popups it had borrowed stay alive.
TEST_F(SetupTest, ReleaseKeepsTheApplicationsPopups) {
    Prepare();
    // The tree has two levels: "Recent" hangs below "&File", while "&Scene" holds its item
    // directly. DestroyMenu also destroys submenus, so a borrowed popup still attached to the
    // framework's menu bar would die with it, and a nested one too.
    HMENU appMenu = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    HMENU scene = CreatePopupMenu();
    AppendMenuA(recent, MF_STRING, 40100, "One");
    AppendMenuA(file, MF_POPUP, (UINT_PTR)recent, "Recent");
    AppendMenuA(scene, MF_STRING, 40010, "Next step");
    AppendMenuA(appMenu, MF_POPUP, (UINT_PTR)file, "&File");
    AppendMenuA(appMenu, MF_POPUP, (UINT_PTR)scene, "&Scene");
    // Initialise() builds the menu bar, so the application's menu has to be in place before it.
    ShellState.appMenu = appMenu;
    // The second round proves that the popups can be borrowed again after a release.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Initialise());
        EXPECT_NE(ShellState.menuBar, nullptr);
        D3DFEReleaseAll();
        EXPECT_EQ(ShellState.menuBar, nullptr);
        // GetMenuItemCount returns -1 for a menu that no longer exists, so a count of 1 shows the
        // popup alive with its item.
        EXPECT_EQ(GetMenuItemCount(scene), 1);
        EXPECT_EQ(GetMenuItemCount(recent), 1);
    }
    // The test owns this tree; destroying the top menu takes all three popups with it.
    DestroyMenu(appMenu);
}

} // namespace
