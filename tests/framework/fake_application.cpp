/*
 * Implements the application callbacks so that they record their calls in one shared State, which
 * tests read back and whose hooks and results they set beforehand. RenderScene and AppWindowProc
 * are left out of the list of calls, so Count finds neither.
 */
#include "tests/framework/fake_application.h"

#include "framework/kalvex.h"

#include <algorithm>

namespace fake_app {

State &Get() {
    static State state;
    return state;
}

void Reset() {
    // Assigns over the same object, so references from Get() stay valid while hooks and results
    // return to their defaults.
    Get() = State();
}

int Count(const std::string &callback) {
    const std::vector<std::string> &calls = Get().calls;
    return (int)std::count(calls.begin(), calls.end(), callback);
}

} // namespace fake_app

void StartApplication(HINSTANCE instance, HWND window, const char *commandLine) {
    fake_app::State &s = fake_app::Get();
    s.calls.push_back("StartApplication");
    s.startInstance = instance;
    s.startWindow = window;
    // A std::string must not be built from a null pointer.
    s.commandLine = commandLine ? commandLine : "(null)";
    if (s.onStart)
        s.onStart();
}

void EndApplication(void) {
    fake_app::Get().calls.push_back("EndApplication");
}

BOOL InitView(IDirectDraw7 *, IDirect3D7 *, IDirect3DDevice7 *, DWORD width, DWORD height) {
    fake_app::State &s = fake_app::Get();
    s.calls.push_back("InitView");
    s.viewWidth = width;
    s.viewHeight = height;
    return s.initViewResult;
}

void FreeView(void) {
    fake_app::Get().calls.push_back("FreeView");
}

BOOL RenderScene(IDirect3DDevice7 *) {
    fake_app::State &s = fake_app::Get();
    s.frames++;
    if (s.onFrame)
        s.onFrame(s.frames);
    return s.renderSceneResult;
}

void AppWindowProc(HWND, UINT message, WPARAM, LPARAM) {
    fake_app::Get().messages.push_back(message);
}
