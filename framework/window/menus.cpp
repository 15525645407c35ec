// The framework menu bar with the application's menu merged in, its check
// marks and graying, and the combined accelerator table.
#include "framework/window/menus.h"

#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "framework/services.h"
#include "framework/shell_state.h"
#include "framework/window/fitting.h"

#include <stdio.h>
#include <string.h>

// Menu texts are read into buffers of this size.
#define D3DFE_MENU_ITEM_TEXT_SIZE 100

// One bit of a group is enough to take its items out of the Buffering menu. D3DFEBuildMenus drops
// the whole menu only when each of the three groups has at least one bit set.
#define D3DFE_BUFFERING_LOCKS                                                                      \
    (D3DFE_FORCE_SINGLE_BUFFER | D3DFE_FORCE_DOUBLE_BUFFER | D3DFE_FORCE_TRIPLE_BUFFER)
#define D3DFE_ZBUFFER_LOCKS (D3DFE_FORCE_ZBUFFER | D3DFE_LOCK_ZBUFFER)
#define D3DFE_CLEAR_LOCKS (D3DFE_FORCE_CLEAR | D3DFE_FORCE_NO_CLEAR)

// The framework's own keys, after the application's entries.
static const ACCEL kFrameworkAccelerators[] = {
    {FALT | FVIRTKEY, VK_RETURN, D3DFE_CMD_FULLSCREEN},
    {FVIRTKEY, VK_ESCAPE, D3DFE_CMD_EXIT},
    {FVIRTKEY, VK_TAB, D3DFE_CMD_STATUS},
    {FVIRTKEY, VK_F4, D3DFE_CMD_VSYNC},
    {FVIRTKEY, VK_F5, D3DFE_CMD_ZBUFFER},
    {FVIRTKEY, VK_F6, D3DFE_CMD_CLEAR},
    {FVIRTKEY, VK_F12, D3DFE_CMD_SCREEN_CAPTURE},
};
// Derived from the array, so a key added to the table is counted in both the limit test and the
// size of the combined table.
#define D3DFE_FRAMEWORK_ACCELERATOR_COUNT                                                          \
    ((int)(sizeof(kFrameworkAccelerators) / sizeof(kFrameworkAccelerators[0])))

// Whether a top-level text of the application's menu names its File menu.
static BOOL D3DFEIsFileMenuText(const char *text) {
    return lstrcmpiA(text, "File") == 0 || lstrcmpiA(text, "&File") == 0;
}

// An empty popup, or NULL after logging the warning.
static HMENU D3DFECreatePopup(const char *warning) {
    HMENU popup = CreatePopupMenu();
    // A failed creation is only logged. The NULL is stored like any other handle, and the code
    // that fills or attaches the popup tests for it.
    if (!popup)
        OutputDebugStringA(warning);
    return popup;
}

// Appends a popup to the bar when both exist.
static void D3DFEAppendPopup(HMENU bar, HMENU popup, const char *title) {
    if (bar && popup)
        AppendMenuA(bar, MF_POPUP, (UINT_PTR)popup, title);
}

// The items of one of the application's File menus, in order, then a separator.
static void D3DFEMergeFileItems(HMENU from, HMENU fileMenu) {
    // GetMenuItemCount gives -1 on failure, in which case the loop does not run and just the
    // separator is added.
    int count = GetMenuItemCount(from);
    for (int i = 0; i < count; i++) {
        char text[D3DFE_MENU_ITEM_TEXT_SIZE];
        // The text starts out empty so that an item without a string, such as a separator, does
        // not leave the buffer uninitialised. Longer texts are cut to fit, with the terminator
        // included.
        text[0] = '\0';
        GetMenuStringA(from, (UINT)i, text, sizeof(text), MF_BYPOSITION);
        HMENU popup = GetSubMenu(from, i);
        if (popup) {
            // The popup is not copied: the same handle now hangs in the application's menu and in
            // this one. D3DFEDiscardMenuBar has to detach it before the bar is destroyed, or the
            // application's popup would go with it.
            AppendMenuA(fileMenu, MF_POPUP, (UINT_PTR)popup, text);
            continue;
        }
        // The state flags are handed on as the flags of the new item, so a grayed or checked
        // application item arrives grayed or checked.
        UINT state = GetMenuState(from, (UINT)i, MF_BYPOSITION);
        UINT id = GetMenuItemID(from, i);
        AppendMenuA(fileMenu, state, id, (state & MF_SEPARATOR) ? NULL : text);
    }
    AppendMenuA(fileMenu, MF_SEPARATOR, 0, NULL);
}

static void D3DFEBuildFileMenu(void) {
    ShellStateRecord &s = ShellState;
    if (!s.fileMenu)
        return;
    int count = s.appMenu ? GetMenuItemCount(s.appMenu) : 0;
    for (int i = 0; i < count; i++) {
        char text[D3DFE_MENU_ITEM_TEXT_SIZE];
        text[0] = '\0';
        GetMenuStringA(s.appMenu, (UINT)i, text, sizeof(text), MF_BYPOSITION);
        HMENU popup = GetSubMenu(s.appMenu, i);
        // Every top-level popup named File is merged, not just the first, and each one brings its
        // own closing separator. The framework's items follow after the loop.
        if (popup && D3DFEIsFileMenuText(text))
            D3DFEMergeFileItems(popup, s.fileMenu);
    }
    AppendMenuA(s.fileMenu, MF_STRING, D3DFE_CMD_SCREEN_CAPTURE, "&Screen capture\tF12");
    AppendMenuA(s.fileMenu, MF_SEPARATOR, 0, NULL);
    AppendMenuA(s.fileMenu, MF_STRING, D3DFE_CMD_EXIT, "&Exit\tAlt+F4");
}

static void D3DFEBuildDevicesMenu(void) {
    ShellStateRecord &s = ShellState;
    if (!s.devicesMenu)
        return;
    // The primary-only preference is tested first and wins when both are set. In each branch the
    // id is the base plus the driver's table index, which D3DFEHandleSelection subtracts again.
    if (s.preferences & D3DFE_PRIMARY_ONLY) {
        AppendMenuA(s.devicesMenu, MF_STRING, D3DFE_CMD_DRIVER_BASE, s.drivers[0].description);
    } else if (s.preferences & D3DFE_SECONDARY_ONLY) {
        AppendMenuA(s.devicesMenu, MF_STRING, D3DFE_CMD_DRIVER_BASE + 1, s.drivers[1].description);
    } else {
        for (int i = 0; i < s.driverCount; i++)
            AppendMenuA(s.devicesMenu, MF_STRING, D3DFE_CMD_DRIVER_BASE + i,
                        s.drivers[i].description);
    }
    AppendMenuA(s.devicesMenu, MF_SEPARATOR, 0, NULL);
    for (int i = 0; i < s.deviceCount[s.driverIndex]; i++) {
        const DeviceInfo &device = s.devices[s.driverIndex][i];
        // A skipped device leaves a gap in the ids instead of moving the later ones up: with entry
        // 1 left out, entry 2 is still base + 2, as the command handler expects.
        if ((s.preferences & D3DFE_NO_TNL) &&
            IsEqualGUID(device.desc.deviceGUID, IID_IDirect3DTnLHalDevice))
            continue;
        AppendMenuA(s.devicesMenu, MF_STRING, D3DFE_CMD_DEVICE_BASE + i, device.name);
    }
}

// "ZBuffer %d bits", or with a stencil buffer its z and stencil bits and
// which of the two takes the high bits.
static void D3DFEZFormatText(const DDPIXELFORMAT &format, char *text, size_t size) {
    if (!(format.dwFlags & DDPF_STENCILBUFFER)) {
        snprintf(text, size, "ZBuffer %d bits", (int)format.dwZBufferBitDepth);
        return;
    }
    // The larger mask is the one that holds the higher bits. A z mask of 0xFFFFFF00 with a stencil
    // mask of 0x000000FF gives "ZBuffer Z:24 S:8  (ZS)"; with the masks the other way up the
    // suffix is "SZ".
    snprintf(text, size, "ZBuffer Z:%d S:%d  (%s)", CountBits(format.dwZBitMask),
             CountBits(format.dwStencilBitMask),
             format.dwZBitMask > format.dwStencilBitMask ? "ZS" : "SZ");
}

static void D3DFEBuildBufferingMenu(void) {
    ShellStateRecord &s = ShellState;
    DWORD f = s.preferences;
    if (!s.bufferingMenu)
        return;
    if (s.drivers[s.driverIndex].caps.dwCaps2 & DDCAPS2_FLIPNOVSYNC) {
        AppendMenuA(s.bufferingMenu, MF_STRING, D3DFE_CMD_VSYNC, "&VSync\tF4");
        AppendMenuA(s.bufferingMenu, MF_SEPARATOR, 0, NULL);
    }
    if (!(f & D3DFE_ZBUFFER_LOCKS)) {
        AppendMenuA(s.bufferingMenu, MF_STRING, D3DFE_CMD_ZBUFFER, "&Z Buffer\tF5");
        const DeviceInfo &device = s.devices[s.driverIndex][s.deviceIndex];
        // With a single format there is nothing to choose, so the list is left out and the
        // z-buffer item stands alone.
        if (device.zFormatCount > 1) {
            for (int i = 0; i < device.zFormatCount; i++) {
                const DDPIXELFORMAT &format = device.zFormats[i];
                // Stencil formats are listed only when the application asked for a stencil buffer.
                // The id still uses the index in the full table, so gaps are normal here too.
                if ((format.dwFlags & DDPF_STENCILBUFFER) && !(f & D3DFE_STENCIL))
                    continue;
                char text[D3DFE_MENU_ITEM_TEXT_SIZE];
                D3DFEZFormatText(format, text, sizeof(text));
                AppendMenuA(s.bufferingMenu, MF_STRING, D3DFE_CMD_ZFORMAT_BASE + i, text);
            }
        }
    }
    if (!(f & D3DFE_BUFFERING_LOCKS)) {
        AppendMenuA(s.bufferingMenu, MF_SEPARATOR, 0, NULL);
        if (!(f & D3DFE_NO_SINGLE_BUFFER))
            AppendMenuA(s.bufferingMenu, MF_STRING, D3DFE_CMD_BUFFERING_BASE + 1, "&Single Buffer");
        // Double buffering has no preference that removes it alone, so this group is never empty
        // once the buffering locks are clear.
        AppendMenuA(s.bufferingMenu, MF_STRING, D3DFE_CMD_BUFFERING_BASE + 2, "&Double Buffer");
        if (!(f & D3DFE_NO_TRIPLE_BUFFER))
            AppendMenuA(s.bufferingMenu, MF_STRING, D3DFE_CMD_BUFFERING_BASE + 3, "&Triple Buffer");
    }
    if (!(f & D3DFE_CLEAR_LOCKS)) {
        AppendMenuA(s.bufferingMenu, MF_SEPARATOR, 0, NULL);
        AppendMenuA(s.bufferingMenu, MF_STRING, D3DFE_CMD_CLEAR, "&Clear\tF6");
    }
}

static void D3DFEBuildModesMenu(void) {
    ShellStateRecord &s = ShellState;
    if (!s.modesMenu)
        return;
    if (!(s.preferences & D3DFE_FORCE_FULLSCREEN)) {
        AppendMenuA(s.modesMenu, MF_STRING, D3DFE_CMD_FULLSCREEN, "&Full Screen\tAlt+Enter");
        AppendMenuA(s.modesMenu, MF_SEPARATOR, 0, NULL);
    }
    for (int i = 0; i < s.modeCount[s.driverIndex]; i++) {
        const DisplayMode &mode = s.modes[s.driverIndex][i];
        // Wider modes are left out but keep their index, so the ids of the listed modes still
        // match the table. A width of exactly 1024 is listed.
        if ((s.preferences & D3DFE_MODES_UP_TO_1024) && mode.width > 1024)
            continue;
        char text[D3DFE_MENU_ITEM_TEXT_SIZE];
        snprintf(text, sizeof(text), "%ux%ux%u", (unsigned)mode.width, (unsigned)mode.height,
                 (unsigned)mode.bpp);
        AppendMenuA(s.modesMenu, MF_STRING, D3DFE_CMD_MODE_BASE + i, text);
    }
}

// The application's menus other than File follow the framework's. An item
// that is not a popup keeps its command instead of becoming an empty popup.
static void D3DFEAppendApplicationMenus(void) {
    ShellStateRecord &s = ShellState;
    // Both menus must exist: without a bar there is nothing to append to, and a count of 0 skips
    // the loop.
    int count = (s.appMenu && s.menuBar) ? GetMenuItemCount(s.appMenu) : 0;
    for (int i = 0; i < count; i++) {
        char text[D3DFE_MENU_ITEM_TEXT_SIZE];
        text[0] = '\0';
        GetMenuStringA(s.appMenu, (UINT)i, text, sizeof(text), MF_BYPOSITION);
        if (D3DFEIsFileMenuText(text))
            continue;
        HMENU popup = GetSubMenu(s.appMenu, i);
        // As in the File menu, the popup's handle is shared with the application's menu and not
        // copied, so it too must be detached before the bar is destroyed.
        if (popup)
            AppendMenuA(s.menuBar, MF_POPUP, (UINT_PTR)popup, text);
        else
            AppendMenuA(s.menuBar, GetMenuState(s.appMenu, (UINT)i, MF_BYPOSITION),
                        GetMenuItemID(s.appMenu, i), text);
    }
}

// Detaches from a menu every popup that is not one of the framework's own.
static void D3DFEDetachForeignPopups(HMENU menu) {
    const ShellStateRecord &s = ShellState;
    // The loop runs from the end because removing an item moves the later ones down by one; going
    // forward would skip the neighbour of each removed popup. RemoveMenu leaves the popup itself
    // alive, where DeleteMenu would destroy it.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; i--) {
        HMENU popup = GetSubMenu(menu, i);
        if (popup && popup != s.fileMenu && popup != s.devicesMenu && popup != s.bufferingMenu &&
            popup != s.modesMenu)
            RemoveMenu(menu, (UINT)i, MF_BYPOSITION);
    }
}

// A bar still in place is destroyed without the application's popups in it.
static void D3DFEDiscardMenuBar(void) {
    ShellStateRecord &s = ShellState;
    if (!s.menuBar)
        return;
    // The merged popups sit one level down in the File menu, and the detaching looks at one level
    // only, so the File menu and the bar each need their own pass. DestroyMenu then frees the bar
    // with the framework's popups still attached to it.
    if (s.fileMenu)
        D3DFEDetachForeignPopups(s.fileMenu);
    D3DFEDetachForeignPopups(s.menuBar);
    DestroyMenu(s.menuBar);
    s.menuBar = NULL;
}

int D3DFEBuildMenus(void) {
    ShellStateRecord &s = ShellState;
    if (s.preferences & D3DFE_NO_MENU)
        return 1;
    // The indices are used on the tables below without further tests. When they name no entry, the
    // menu in place is left as it is and the result is still 1.
    if (s.driverIndex < 0 || s.driverIndex >= s.driverCount || s.deviceIndex < 0 ||
        s.deviceIndex >= s.deviceCount[s.driverIndex])
        return 1;
    // This has to come before the new popups are created: it recognises the framework's own popups
    // by the handles still stored from the last build.
    D3DFEDiscardMenuBar();
    s.menuBar = CreateMenu();
    if (!s.menuBar)
        OutputDebugStringA("Kalvex *WARNING* : Failed to create main menu in BuildMenus().\n");
    s.fileMenu =
        D3DFECreatePopup("Kalvex *WARNING* : Failed to create System menu in BuildMenus().\n");
    D3DFEAppendPopup(s.menuBar, s.fileMenu, "&File");
    D3DFEBuildFileMenu();

    s.devicesMenu = D3DFECreatePopup(
        "Kalvex *WARNING* : Failed to create Devices menu in D3DFEBuildMenus().\n");
    D3DFEAppendPopup(s.menuBar, s.devicesMenu, "&Devices");
    D3DFEBuildDevicesMenu();

    s.bufferingMenu = D3DFECreatePopup(
        "Kalvex *WARNING* : Failed to create Buffering menu in D3DFEBuildMenus().\n");
    D3DFEAppendPopup(s.menuBar, s.bufferingMenu, "&Buffering");
    D3DFEBuildBufferingMenu();
    DWORD f = s.preferences;
    if (s.bufferingMenu && (f & D3DFE_BUFFERING_LOCKS) && (f & D3DFE_ZBUFFER_LOCKS) &&
        (f & D3DFE_CLEAR_LOCKS)) {
        // DeleteMenu takes the item off the bar and destroys its popup as well. Without a bar the
        // popup was never attached, so it is destroyed directly.
        if (s.menuBar)
            DeleteMenu(s.menuBar, (UINT)(UINT_PTR)s.bufferingMenu, MF_BYCOMMAND);
        else
            DestroyMenu(s.bufferingMenu);
        // The NULL tells D3DFEUpdateMenus to leave out the buffering, z-buffer and clear items.
        s.bufferingMenu = NULL;
    }

    s.modesMenu =
        D3DFECreatePopup("Kalvex *WARNING* : Failed to create Modes menu in D3DFEBuildMenus().\n");
    D3DFEAppendPopup(s.menuBar, s.modesMenu, "&Modes");
    D3DFEBuildModesMenu();

    D3DFEAppendApplicationMenus();

    // SetMenu changes the window's frame, so it runs between the internal-change calls, as the
    // menu redraw in D3DFEShowGDI does. If the bar could not be created, the NULL handle leaves
    // the window without a menu.
    int outer = D3DFEBeginInternalChange();
    SetMenu(s.window, s.menuBar);
    DrawMenuBar(s.window);
    D3DFEEndInternalChange(outer);
    return 1;
}

static void D3DFECheck(UINT id, BOOL checked) {
    // MF_BYCOMMAND also searches the popups below the bar, so the bar's handle is enough. An id
    // that was never added is not found and nothing happens, which lets callers run over whole
    // tables, gaps included.
    CheckMenuItem(ShellState.menuBar, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

static void D3DFEEnable(UINT id, BOOL enabled) {
    EnableMenuItem(ShellState.menuBar, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// The frame the current configuration draws into and the video memory it
// is measured against: in full screen the mode's chain of buffers against
// all of the driver's memory, in a window one surface of the desktop's depth
// against the memory still free.
struct D3DFEFrameInUse {
    DWORD width;
    DWORD height;
    DWORD bitsPerPixel;
    DWORD buffers;
    DWORD memory;
};

static D3DFEFrameInUse D3DFECurrentFrame(const DriverInfo &driver) {
    const ShellStateRecord &s = ShellState;
    D3DFEFrameInUse frame;
    if (s.fullScreen) {
        const DisplayMode &mode = s.modes[s.driverIndex][s.modeIndex];
        frame.width = mode.width;
        frame.height = mode.height;
        frame.bitsPerPixel = mode.bpp;
        // The buffering mode doubles as the number of surfaces: 1, 2 or 3 for single, double or
        // triple buffering.
        frame.buffers = (DWORD)s.bufferingMode;
        frame.memory = driver.totalVideoMemory;
    } else {
        frame.width = s.windowWidth;
        frame.height = s.windowHeight;
        frame.bitsPerPixel = s.screenBpp;
        frame.buffers = 1;
        frame.memory = driver.freeFrameBufferMemory;
    }
    return frame;
}

// The bytes of width x height pixels of `bits` bits each (for a chain of
// buffers, all its buffers' bits together), in DWORD arithmetic.
static DWORD D3DFESurfaceBytes(DWORD width, DWORD height, DWORD bits) {
    // The product is in bits until the division at the end. A 640 x 480 frame with two 16-bit
    // buffers passes bits = 32 and gives 640 * 480 * 32 / 8 = 1228800 bytes.
    return width * height * bits / 8;
}

// The z-buffer formats of the device that the menu lists.
static int D3DFEListedZFormats(const DeviceInfo &device) {
    return device.zFormatCount < D3DFE_MAX_ZFORMATS ? device.zFormatCount : D3DFE_MAX_ZFORMATS;
}

// Grays the z-buffer command (while the z-buffer is off) or the z-buffer
// formats (while it is on) whose buffer does not fit beside the frame.
static void D3DFEGrayZBuffersByMemory(const DriverInfo &driver, const DeviceInfo &device,
                                      const D3DFEFrameInUse &frame) {
    const ShellStateRecord &s = ShellState;
    DWORD frameBytes =
        D3DFESurfaceBytes(frame.width, frame.height, frame.buffers * frame.bitsPerPixel);
    // With shared memory the z-buffer and the frame must fit together; otherwise the z-buffer is
    // held against its own pool. At 800 x 600, two 16-bit buffers take 1920000 bytes and a 16-bit
    // z-buffer 960000, so a shared pool needs 2880000.
    auto zTooLarge = [&](DWORD zBits) {
        DWORD zBytes = D3DFESurfaceBytes(frame.width, frame.height, zBits);
        return driver.sharedVideoMemory ? zBytes + frameBytes > frame.memory
                                        : zBytes > driver.freeZBufferMemory;
    };
    int zFormatCount = D3DFEListedZFormats(device);
    if (!s.zBufferOn) {
        // While the z-buffer is off, the first format stands for the size it would have. The
        // format items need no work here, since D3DFEUpdateMenus has already grayed them.
        if (zFormatCount > 0 && zTooLarge(device.zFormats[0].dwZBufferBitDepth))
            D3DFEEnable(D3DFE_CMD_ZBUFFER, FALSE);
        return;
    }
    for (int i = 0; i < zFormatCount; i++) {
        const DDPIXELFORMAT &format = device.zFormats[i];
        if (format.dwStencilBitDepth != 0 && !(s.preferences & D3DFE_STENCIL))
            continue;
        if (zTooLarge(format.dwZBufferBitDepth))
            D3DFEEnable(D3DFE_CMD_ZFORMAT_BASE + i, FALSE);
    }
}

// Grays double and triple buffering of the full-screen mode where that many
// buffers do not fit (beside the z-buffer when both share the memory).
static void D3DFEGrayBufferingByMemory(const DriverInfo &driver, const D3DFEFrameInUse &frame,
                                       DWORD zBits) {
    DWORD available = frame.memory;
    if (ShellState.zBufferOn && driver.sharedVideoMemory) {
        DWORD zBytes = D3DFESurfaceBytes(frame.width, frame.height, zBits);
        // The sum is unsigned, so a z-buffer larger than the memory must give 0; a plain
        // subtraction would wrap to a huge value and nothing would be grayed.
        available = zBytes > frame.memory ? 0 : frame.memory - zBytes;
    }
    // Single buffering is not tested. At 1024 x 768 x 16 one buffer is 1572864 bytes, so with
    // 4194304 available two fit (3145728) and three do not (4718592): only the triple item is
    // grayed.
    for (DWORD buffers = 2; buffers <= 3; buffers++) {
        if (D3DFESurfaceBytes(frame.width, frame.height, buffers * frame.bitsPerPixel) > available)
            D3DFEEnable(D3DFE_CMD_BUFFERING_BASE + buffers, FALSE);
    }
}

// Grays the display modes whose memory cannot hold the current number of
// buffers and, while the z-buffer is on, one of the chosen depth.
static void D3DFEGrayModesByMemory(const DriverInfo &driver, DWORD zBits) {
    const ShellStateRecord &s = ShellState;
    // The stored buffering mode counts even while a window is shown, because the entries are
    // measured as full-screen modes.
    DWORD buffers = (DWORD)s.bufferingMode;
    for (int k = 0; k < s.modeCount[s.driverIndex]; k++) {
        const DisplayMode &mode = s.modes[s.driverIndex][k];
        DWORD frameBytes = D3DFESurfaceBytes(mode.width, mode.height, buffers * mode.bpp);
        DWORD zBytes = D3DFESurfaceBytes(mode.width, mode.height, zBits);
        BOOL tooLarge;
        if (s.zBufferOn && driver.sharedVideoMemory)
            tooLarge = zBytes + frameBytes > driver.totalVideoMemory;
        else if (s.zBufferOn)
            tooLarge = frameBytes > driver.totalVideoMemory || zBytes > driver.freeZBufferMemory;
        else
            tooLarge = frameBytes > driver.totalVideoMemory;
        if (tooLarge)
            D3DFEEnable(D3DFE_CMD_MODE_BASE + k, FALSE);
    }
}

// Grays what the video memory of the current driver cannot hold.
static void D3DFEGrayByMemory(void) {
    const ShellStateRecord &s = ShellState;
    const DriverInfo &driver = s.drivers[s.driverIndex];
    const DeviceInfo &device = s.devices[s.driverIndex][s.deviceIndex];
    D3DFEFrameInUse frame = D3DFECurrentFrame(driver);
    D3DFEGrayZBuffersByMemory(driver, device, frame);
    // A format index without an entry gives 0 bits, and the z-buffer then adds nothing to the
    // sums.
    DWORD zBits = D3DFEZBitDepth(s.driverIndex, s.deviceIndex, s.zFormatIndex);
    if (s.fullScreen)
        D3DFEGrayBufferingByMemory(driver, frame, zBits);
    D3DFEGrayModesByMemory(driver, zBits);
}

// The order matters: check marks and the plain enabling come first, and the memory pass at the end
// only grays. Run earlier, its result would be undone by the enabling loops.
void D3DFEUpdateMenus(void) {
    ShellStateRecord &s = ShellState;
    if ((s.preferences & D3DFE_NO_MENU) || !s.menuBar)
        return;
    if (s.driverIndex < 0 || s.driverIndex >= s.driverCount || s.deviceIndex < 0 ||
        s.deviceIndex >= s.deviceCount[s.driverIndex])
        return;
    const DeviceInfo &device = s.devices[s.driverIndex][s.deviceIndex];

    // The items do not exclude each other by themselves, so all marks are cleared before the
    // current entry gets its own. Devices, formats, buffering and modes follow the same pattern.
    for (int i = 0; i < s.driverCount; i++)
        D3DFECheck(D3DFE_CMD_DRIVER_BASE + i, FALSE);
    D3DFECheck(D3DFE_CMD_DRIVER_BASE + s.driverIndex, TRUE);
    for (int i = 0; i < s.deviceCount[s.driverIndex]; i++)
        D3DFECheck(D3DFE_CMD_DEVICE_BASE + i, FALSE);
    D3DFECheck(D3DFE_CMD_DEVICE_BASE + s.deviceIndex, TRUE);

    if (s.bufferingMenu) {
        D3DFECheck(D3DFE_CMD_VSYNC, s.vsync == 1);
        D3DFEEnable(D3DFE_CMD_ZBUFFER, TRUE);
        D3DFECheck(D3DFE_CMD_ZBUFFER, s.zBufferOn == 1);
        for (int i = 0; i < device.zFormatCount; i++) {
            D3DFEEnable(D3DFE_CMD_ZFORMAT_BASE + i, s.zBufferOn == 1);
            D3DFECheck(D3DFE_CMD_ZFORMAT_BASE + i, FALSE);
        }
        if (s.zBufferOn == 1 && s.zFormatIndex >= 0 && s.zFormatIndex < device.zFormatCount)
            D3DFECheck(D3DFE_CMD_ZFORMAT_BASE + s.zFormatIndex, TRUE);
        for (int n = 1; n <= 3; n++) {
            D3DFECheck(D3DFE_CMD_BUFFERING_BASE + n, FALSE);
            // A window is drawn with one surface, so the number of buffers can be picked only in
            // full screen.
            D3DFEEnable(D3DFE_CMD_BUFFERING_BASE + n, s.fullScreen);
        }
        if (s.fullScreen) {
            if (s.bufferingMode >= 1 && s.bufferingMode <= 3)
                D3DFECheck(D3DFE_CMD_BUFFERING_BASE + s.bufferingMode, TRUE);
            else
                OutputDebugStringA("Kalvex *WARNING* : Incorrect value for Buffering Mode\n");
        }
        D3DFECheck(D3DFE_CMD_CLEAR, s.clearTarget == 1);
    }

    for (int i = 0; i < s.modeCount[s.driverIndex]; i++)
        D3DFECheck(D3DFE_CMD_MODE_BASE + i, FALSE);
    if (s.fullScreen) {
        D3DFECheck(D3DFE_CMD_FULLSCREEN, TRUE);
        if (s.modeIndex >= 0 && s.modeIndex < s.modeCount[s.driverIndex])
            D3DFECheck(D3DFE_CMD_MODE_BASE + s.modeIndex, TRUE);
    } else {
        D3DFECheck(D3DFE_CMD_FULLSCREEN, FALSE);
    }

    for (int i = 0; i < s.modeCount[s.driverIndex]; i++) {
        // A mode stays enabled only if its depth is among those the device renders. A depth
        // without a flag, such as 15, gives 0 and is grayed.
        DWORD flag = D3DFEBitDepthFlag(s.modes[s.driverIndex][i].bpp);
        D3DFEEnable(D3DFE_CMD_MODE_BASE + i, (flag & device.desc.dwDeviceRenderBitDepth) != 0);
    }

    // This is the same condition under which D3DFECheckChoice measures a full-screen mode:
    // software devices are not held to the video memory, and the preference turns the estimates
    // off.
    if (device.hardware && !(s.preferences & D3DFE_NO_MEMORY_CHECK))
        D3DFEGrayByMemory();
}

void D3DFEBuildAccelerators(void) {
    ShellStateRecord &s = ShellState;
    int n = 0;
    if (s.accelerators) {
        // With no buffer given, the call returns the number of entries, so the total can be tested
        // before anything is written to the fixed array.
        n = CopyAcceleratorTableA(s.accelerators, NULL, 0);
        if (n + D3DFE_FRAMEWORK_ACCELERATOR_COUNT > D3DFE_MAX_ACCELERATORS) {
            OutputDebugStringA("Kalvex *WARNING* : Number of accelerators is too high : "
                               "disabling user accelerators\n");
            // Over the limit, all of the application's entries are dropped, not just the surplus,
            // and the framework's keys start at index 0.
            n = 0;
        } else {
            n = CopyAcceleratorTableA(s.accelerators, s.acceleratorEntries, n);
        }
    }
    for (int i = 0; i < D3DFE_FRAMEWORK_ACCELERATOR_COUNT; i++)
        s.acceleratorEntries[n + i] = kFrameworkAccelerators[i];
    // The field is both input and output: on entry it holds the application's table, afterwards
    // the combined one. Another call on that result would append the framework's keys a second
    // time, so the application's table has to be in place first.
    s.accelerators =
        CreateAcceleratorTableA(s.acceleratorEntries, n + D3DFE_FRAMEWORK_ACCELERATOR_COUNT);
}
