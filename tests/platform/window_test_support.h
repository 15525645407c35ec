// A small window for tests of the window layer: a class whose procedure
// records every message it receives, optionally changes a proposed sizing
// rectangle, and quits on WM_DESTROY like a program's main window.
#pragma once

#include "platform/host/display_scale.h"
#include "platform/host/window.h"
#include "platform/testing/test_api.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <initializer_list>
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

// A test with one framework-style window of 100 x 80 on a fresh machine,
// on a desktop magnified by the given factor.
class SmallWindowTest : public ::testing::Test {
protected:
    explicit SmallWindowTest(int displayScale = 1) : displayScale_(displayScale) {}
    void SetUp() override {
        platform::test::Reset();
        platform::host::SetDisplayScaleForTesting(displayScale_);
        window = CreateRecordingWindow(&recorder, 0x80CE0000, 100, 80);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        if (window)
            DestroyWindow(window);
        CurrentRecorder() = nullptr;
        platform::test::Reset();
    }

    RecordingWindow recorder;
    HWND window = nullptr;

private:
    int displayScale_;
};

// A mouse position in SDL window coordinates and where the program hears it:
// inside its client at clientX, clientY, or outside the picture.
struct WindowPointCase {
    int windowX, windowY;
    bool inside;
    int clientX, clientY;
};

inline void ExpectClientPoints(HWND window, std::initializer_list<WindowPointCase> cases) {
    for (const WindowPointCase &c : cases) {
        int x = -1, y = -1;
        EXPECT_EQ(platform::host::ClientPointFromWindowPoint(window, c.windowX, c.windowY, &x, &y),
                  c.inside)
            << c.windowX << "," << c.windowY;
        if (c.inside) {
            EXPECT_EQ(x, c.clientX) << c.windowX << "," << c.windowY;
            EXPECT_EQ(y, c.clientY) << c.windowX << "," << c.windowY;
        }
    }
}

} // namespace test_support
