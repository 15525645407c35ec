// WinMain: system checks, the window, the tables, the application's
// configuration, the starting choice, Direct3D, then the frame loop.
#include "framework/startup.h"

#include "framework/direct3d_setup.h"
#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "framework/options.h"
#include "framework/render.h"
#include "framework/services.h"
#include "framework/shell_state.h"
#include "framework/start_choice.h"
#include "framework/window/fitting.h"
#include "framework/window/menus.h"
#include "framework/window/window_procedure.h"

#include <stdio.h>
#include <string.h>

// 0x80CE0000: a captioned popup with a system menu, a sizing frame and a minimise box.
#define D3DFE_WINDOW_STYLE (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX)
#define D3DFE_MIN_SCREEN_BPP 16

// Compares major, then minor, then service pack, and the first difference decides. Asked for 4.0,
// a 5.1 system passes at once because 5 > 4, and its minor version is not looked at. A version
// query or registry key that fails counts as too old.
BOOL D3DFECheckWindowsVersion(DWORD major, DWORD minor, DWORD servicePack) {
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof(version));
    // GetVersionExA reads this size to learn which structure it was given, so it must be set
    // before the call.
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExA(&version))
        return FALSE;

    if (version.dwMajorVersion != major)
        return version.dwMajorVersion > major;
    if (version.dwMinorVersion != minor)
        return version.dwMinorVersion > minor;
    // Reached only when major and minor both match. A servicePack of 0 asks for nothing more, and
    // systems outside the NT family pass without a service pack test.
    if (servicePack == 0 || version.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return TRUE;

    // Service packs of NT are read from the registry.
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Windows", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD csdVersion = 0;
    DWORD size = sizeof(csdVersion);
    // Stays FALSE when the value cannot be read, and the key is closed on either outcome.
    BOOL passed = FALSE;
    if (RegQueryValueExA(key, "CSDVersion", NULL, NULL, (LPBYTE)&csdVersion, &size) ==
        ERROR_SUCCESS)
        passed = (csdVersion & 0xFFFF) >= servicePack;
    RegCloseKey(key);
    return passed;
}

// A start-up failure: log line, one box, then the end of the program.
static int D3DFEStartupFailure(const char *logLine, const char *boxText, HWND owner, UINT icon,
                               BOOL endApplication) {
    OutputDebugStringA(logLine);
    MessageBoxA(owner, boxText, ShellState.caption, MB_OK | icon);
    // TRUE is passed only by failures that come after StartApplication has run; earlier ones have
    // no application to end.
    if (endApplication)
        EndApplication();
    OutputDebugStringA("Kalvex : End of program\n");
    return 0;
}

static void D3DFERegisterWindowClass(HINSTANCE instance) {
    WNDCLASSA &c = ShellState.windowClass;
    // The zeroed fields matter: with no background brush Windows does not erase the client area,
    // and the icon stays empty until WinMain sets it from appIcon.
    memset(&c, 0, sizeof(c));
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = D3DFEWindowProc;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(NULL, IDC_ARROW);
    c.lpszClassName = "KalvexClass";
    RegisterClassA(&c);
}

// Needs the screen size already in ShellState. The maximum is cut to the screen first because the
// last two tests cut the window to that maximum. On a 640x480 screen the size becomes 512x384;
// with a maximum of 400x300 it then ends as 400x300.
static void D3DFEChooseStartWindowSize(void) {
    ShellStateRecord &s = ShellState;
    if (s.maxWindowWidth > s.screenWidth)
        s.maxWindowWidth = s.screenWidth;
    if (s.maxWindowHeight > s.screenHeight)
        s.maxWindowHeight = s.screenHeight;
    if (s.screenWidth < 800) {
        s.windowWidth = 512;
        s.windowHeight = 384;
    }
    // Deliberately no else: a width below 640 also passed the test above, and this smaller size
    // replaces that one.
    if (s.screenWidth < 640) {
        s.windowWidth = 320;
        s.windowHeight = 240;
    }
    if (s.windowWidth > s.maxWindowWidth)
        s.windowWidth = s.maxWindowWidth;
    if (s.windowHeight > s.maxWindowHeight)
        s.windowHeight = s.maxWindowHeight;
}

// A frame that failed ends the program.
static void D3DFERenderFailed(void) {
    ShellStateRecord &s = ShellState;
    // Set before the message box, which runs a message loop of its own, so the state already says
    // that rendering has stopped while the box is open. They also keep the main loop from calling
    // D3DFERender again while it waits for WM_QUIT.
    s.renderingActive = 0;
    s.notReady = 1;
    D3DFEShowCursor(TRUE);
    if (!(s.preferences & D3DFE_NO_FAILURE_MESSAGES)) {
        OutputDebugStringA("Kalvex : D3DFERender() has failed! Aborting program\n");
        MessageBoxA(s.window, "Rendering has failed\nAborting program", s.caption,
                    MB_OK | MB_ICONERROR);
    }
    D3DFEShutDown();
}

// Renders back to back until the quit message; a WM_QUIT ends the taking of
// messages at once, so what follows it in the queue stays there.
static void D3DFEMainLoop(void) {
    ShellStateRecord &s = ShellState;
    BOOL quit = FALSE;
    while (!quit) {
        // The queue is emptied before each frame. The NULL window takes messages for every window
        // of this thread and those posted to the thread itself, WM_QUIT among them.
        while (PeekMessageA(&s.message, NULL, 0, 0, PM_REMOVE)) {
            if (s.message.message == WM_QUIT) {
                quit = TRUE;
                break;
            }
            // A keystroke translated as an accelerator has already been sent as a command, so
            // dispatching it too would handle it twice.
            if (!TranslateAcceleratorA(s.window, s.accelerators, &s.message)) {
                TranslateMessage(&s.message);
                DispatchMessageA(&s.message);
            }
        }
        // The tests run left to right, so D3DFERender is called only when the window is not
        // minimised and rendering is ready and active; a zero result is the failure.
        if (!s.minimized && !s.notReady && s.renderingActive && !D3DFERender())
            D3DFERenderFailed();
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand) {
    ShellStateRecord &s = ShellState;
    D3DFESetDefaults();

    if (!D3DFECheckWindowsVersion(4, 0, 0))
        return D3DFEStartupFailure(
            "Kalvex *ERROR* : Windows 98 minimum is required to run Kalvex for DirectX 7.\n",
            "Windows 98 minimum is required to run Kalvex for DirectX 7.", NULL, MB_ICONERROR,
            FALSE);

    // Win32 always passes NULL for previousInstance, so the class is registered in each process.
    if (!previousInstance)
        D3DFERegisterWindowClass(instance);
    s.instance = instance;
    s.previousInstance = previousInstance;
    s.windowStyle = D3DFE_WINDOW_STYLE;

    s.screenWidth = (DWORD)GetSystemMetrics(SM_CXSCREEN);
    s.screenHeight = (DWORD)GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(NULL);
    s.screenBpp = (DWORD)GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(NULL, screen);
    // The depth is the desktop's, tested before any window exists: 16 passes, 8 is refused.
    if (s.screenBpp < D3DFE_MIN_SCREEN_BPP) {
        snprintf(s.messageBuffer, sizeof(s.messageBuffer),
                 "Can not run program with a color depth of %u\nColor depth must be at least "
                 "16 bpp",
                 (unsigned)s.screenBpp);
        return D3DFEStartupFailure("Kalvex *ERROR* : Color depth is lower than 16 bpp.\n",
                                   s.messageBuffer, NULL, MB_ICONERROR, FALSE);
    }

    D3DFEChooseStartWindowSize();
    D3DFEComputeWindowRect();
    // The style lacks WS_VISIBLE, so the window stays hidden while the configuration is worked
    // out.
    s.window = CreateWindowExA(0, "KalvexClass", s.caption, s.windowStyle, s.frameLeft, s.frameTop,
                               (int)s.frameWidth, (int)s.frameHeight, NULL, NULL, instance, NULL);
    if (!s.window)
        return D3DFEStartupFailure("Kalvex *ERROR* : Window could not be created\n",
                                   "Unable to create Window", NULL, MB_ICONERROR, FALSE);

    if (!D3DFEGetDirectDrawConfig())
        return D3DFEStartupFailure("Kalvex *ERROR* : D3DFEGetDirectDrawConfig() failed.\n",
                                   "DirectDraw configuration does not match minimal "
                                   "requirements",
                                   NULL, MB_ICONERROR, FALSE);

    // The starting configuration, each source over the one before it
    // (start_choice.h): the default choice, the application's, the options'.
    D3DFEChooseDefaultConfiguration();

    char applicationCommandLine[D3DFE_APP_COMMAND_LINE_SIZE];
    applicationCommandLine[0] = '\0';
    // The application is given this copy, while D3DFEApplyOptions below reads the original line.
    D3DFEStripOptions(commandLine, applicationCommandLine);
    StartApplication(instance, s.window, applicationCommandLine);
    D3DFEApplyOptions(commandLine);

    if (!D3DFEApplyPreferences())
        return D3DFEStartupFailure(
            "Kalvex *ERROR* : No secondary device exists so it can't be forced On!\n",
            "Secondary device has been selected in the User Preferences\nbut no secondary "
            "device is available. Exiting program",
            NULL, MB_ICONWARNING, TRUE);

    // Set again here because the window was created before StartApplication and the options had
    // run.
    SetWindowTextA(s.window, s.caption);
    SetClassLongPtrA(s.window, GCLP_HICON, (LONG_PTR)s.appIcon);
    if (s.preferences & D3DFE_FIXED_WINDOW) {
        s.windowStyle &= ~(DWORD)WS_THICKFRAME;
        SetWindowLongA(s.window, GWL_STYLE, (LONG)s.windowStyle);
    }
    if (s.windowSizeSet || (s.preferences & D3DFE_NO_MENU)) {
        D3DFEComputeWindowRect();
        // SetWindowPos sends its size and move messages to the window procedure before it returns,
        // so the begin and end calls must enclose it. The value from the first is handed back to
        // the second.
        int outer = D3DFEBeginInternalChange();
        SetWindowPos(s.window, NULL, s.frameLeft, s.frameTop, (int)s.frameWidth, (int)s.frameHeight,
                     SWP_SHOWWINDOW | SWP_NOZORDER);
        D3DFEEndInternalChange(outer);
    }
    SetCursor(LoadCursorA(NULL, IDC_ARROW));
    D3DFEShowCursor(TRUE);
    D3DFEBuildAccelerators();
    ShowWindow(s.window, showCommand);
    // Can send WM_PAINT straight to D3DFEWindowProc, so the procedure must cope with painting
    // before Direct3D is set up.
    UpdateWindow(s.window);

    D3DFEChoice choice = D3DFECurrentChoice();
    if (!D3DFECheckChoice(&choice, 0))
        return D3DFEStartupFailure(
            "Kalvex *ERROR* : D3DFECheckRenderingVariables failed in Winmain().\n",
            "Default variables are not supported", s.window, MB_ICONERROR, TRUE);

    if (!D3DFEInitialiseDirect3D(choice.driver, choice.fullScreen, choice.mode, choice.zBuffer,
                                 choice.buffering, choice.device, choice.zFormat)) {
        OutputDebugStringA("Kalvex *ERROR* : D3DFEInitialiseDirect3D() failed in Winmain().\n");
        MessageBoxA(s.window, "Failed to initialise Direct3D\n", s.caption, MB_OK | MB_ICONERROR);
        // D3DFEStartupFailure does not fit here: D3DFEReleaseAll has to run after EndApplication
        // and before the closing log line.
        EndApplication();
        D3DFEReleaseAll();
        OutputDebugStringA("Kalvex : End of program\n");
        return 0;
    }

    // The timer's messages arrive through the main loop, where DispatchMessageA calls
    // D3DFETimerProc.
    if (!(s.preferences & D3DFE_PER_FRAME_FPS))
        SetTimer(s.window, D3DFE_TIMER_ID, D3DFE_TIMER_PERIOD, D3DFETimerProc);

    D3DFEMainLoop();

    // Direct3D was released by D3DFEShutDown on the way that destroyed the window.
    Sleep(100);
    ClipCursor(NULL);
    DestroyAcceleratorTable(s.accelerators);
    EndApplication();
    D3DFEShowCursor(TRUE);
    OutputDebugStringA("Kalvex : End of program\n");
    // The loop stops at WM_QUIT without taking another message, so wParam is still the exit code
    // given to PostQuitMessage. Code added after the loop must not reuse s.message.
    return (int)s.message.wParam;
}
