// A small window with a menu bar for the menu test on a real X server: it
// logs the menu loop and every command, and the Exit command ends it.
#include <windows.h>

#include <cstdio>

namespace {

// Puts a two-menu bar on a window and reports what the user does with it. WinMain attaches the bar
// from BuildMenuBar and polls for messages, which reach Procedure. Exit travels from WM_COMMAND
// through DestroyWindow and WM_DESTROY to WM_QUIT, whose code WinMain returns. The ids here are
// the numbers in the log: Open gives "command 101".
enum : UINT { kOpen = 101, kGrayed = 102, kCheck = 103, kExit = 104, kFast = 201 };

HMENU BuildMenuBar() {
    HMENU file = CreatePopupMenu();
    // The text after the tab is only a label; the message loop translates no accelerators.
    AppendMenuA(file, MF_STRING, kOpen, "&Open\tCtrl+O");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING | MF_GRAYED, kGrayed, "&Grayed");
    AppendMenuA(file, MF_STRING | MF_CHECKED, kCheck, "&Check");
    AppendMenuA(file, MF_STRING, kExit, "E&xit");
    HMENU options = CreatePopupMenu();
    AppendMenuA(options, MF_STRING, kFast, "&Fast");
    HMENU bar = CreateMenu();
    // With MF_POPUP the id parameter carries the submenu's handle. The bar then owns the submenu
    // and destroys it along with itself.
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(options), "&Options");
    return bar;
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ENTERMENULOOP:
        OutputDebugStringA("enter menu loop\n");
        return 0;
    case WM_EXITMENULOOP:
        OutputDebugStringA("exit menu loop\n");
        return 0;
    case WM_COMMAND: {
        char line[32];
        // The low word of wParam is the item's id; the high word tells where the command came
        // from.
        std::snprintf(line, sizeof(line), "command %u\n", static_cast<unsigned>(LOWORD(wParam)));
        OutputDebugStringA(line);
        if (LOWORD(wParam) == kExit)
            DestroyWindow(window);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "MenuTest";
    if (!RegisterClassA(&windowClass))
        return 1;
    HWND window = CreateWindowExA(0, "MenuTest", "Menu Test", WS_OVERLAPPEDWINDOW, 100, 50, 400,
                                  300, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    SetMenu(window, BuildMenuBar());
    ShowWindow(window, SW_SHOW);
    OutputDebugStringA("ready\n");
    // The program's own loop keeps running while the bar is in use.
    MSG message;
    for (;;) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return static_cast<int>(message.wParam);
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // PeekMessageA returns at once when the queue is empty, so without this pause the loop
        // would keep a processor busy.
        Sleep(10);
    }
}
