// A stand-in application for framework tests: the six callbacks record their
// calls and arguments, and switches and hooks let a test steer them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace fake_app {

struct State {
    std::vector<std::string> calls; // callback names in call order
    std::string commandLine;        // given to StartApplication
    HINSTANCE startInstance = nullptr;
    HWND startWindow = nullptr;
    DWORD viewWidth = 0;
    DWORD viewHeight = 0;
    std::vector<UINT> messages; // every message AppWindowProc saw
    int frames = 0;             // RenderScene calls

    BOOL initViewResult = TRUE;
    BOOL renderSceneResult = TRUE;
    std::function<void()> onStart;          // runs inside StartApplication
    std::function<void(int frame)> onFrame; // runs inside RenderScene, frame from 1
};

// The recorded state; Reset() empties it and restores the switches.
State &Get();
void Reset();
int Count(const std::string &callback);

} // namespace fake_app
