// A small window for tests of the window layer: a class whose procedure
// records every message it receives, optionally changes a proposed sizing
// rectangle, and quits on WM_DESTROY like a program's main window.
#pragma once

#include "platform/testing/test_api.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace test_support {

struct ReceivedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct RecordingWindow {
    std::vector<ReceivedMessage> received;
    // Called for WM_SIZING with the proposed rectangle, which it may change.
    std::function<void(RECT *)> onSizing;
    // Answer for WM_SYSCOMMAND; the default procedure's when not set.
    bool refuseSystemCommands = false;

    std::vector<UINT> Messages() const {
        std::vector<UINT> messages;
        for (const ReceivedMessage &entry : received)
            messages.push_back(entry.message);
        return messages;
    }
    // The received messages of the given kinds only, in order.
    std::vector<ReceivedMessage> Only(std::vector<UINT> kinds) const {
        std::vector<ReceivedMessage> selected;
        for (const ReceivedMessage &entry : received)
            for (UINT kind : kinds)
                if (entry.message == kind)
                    selected.push_back(entry);
        return selected;
    }
};

inline RecordingWindow *&CurrentRecorder() {
    static RecordingWindow *recorder = nullptr;
    return recorder;
}

inline LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    RecordingWindow *recorder = CurrentRecorder();
    if (recorder) {
        recorder->received.push_back(ReceivedMessage{message, wParam, lParam});
        if (message == WM_SIZING && recorder->onSizing)
            recorder->onSizing(reinterpret_cast<RECT *>(lParam));
        if (message == WM_SYSCOMMAND && recorder->refuseSystemCommands)
            return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Resets the machine, registers the recording class and creates a window of
// `width` x `height` (outer size) at 100, 50.
inline HWND CreateRecordingWindow(RecordingWindow *recorder, DWORD style = 0x80CE0000,
                                  int width = 640, int height = 480) {
    CurrentRecorder() = recorder;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &RecordingProcedure;
    windowClass.lpszClassName = "RecordingClass";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "RecordingClass", "Recording", style, 100, 50, width, height, nullptr,
                           nullptr, nullptr, nullptr);
}

// Takes and dispatches every waiting message, as a program's loop does;
// returns the exit code when WM_QUIT came, else -1.
inline int PumpMessages(HACCEL accelerators = nullptr, HWND window = nullptr) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            return static_cast<int>(message.wParam);
        if (accelerators && TranslateAcceleratorA(window, accelerators, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return -1;
}

} // namespace test_support
