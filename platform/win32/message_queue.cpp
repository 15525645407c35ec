// The message queue and dispatch: PeekMessageA takes, in Windows' order,
// posted messages, then the quit message, then paint, then timers.
#include "platform/win32/message_queue.h"
#include "platform/host/events.h"
#include "platform/host/host.h"
#include "platform/win32/host_messages.h"
#include "platform/win32/keys.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_table.h"

#include <windows.h>

#include <algorithm>
#include <deque>

namespace platform::win32 {
namespace {

struct QueuedMessage {
    MSG message;
    unsigned modifiers;
};

struct QueueState {
    std::deque<QueuedMessage> posted;
    bool quitPosted = false;
    int exitCode = 0;
    unsigned keyModifiers = 0;
};
QueueState g_queue;

// A program that only polls an empty queue rests: short enough that its
// timers and a returning user are served at once.
constexpr int kIdleWaitMs = 10;

struct IdleState {
    bool polledEmpty = false;
    uint64_t presentationsThen = 0;
    int waits = 0;
};
IdleState g_idle;

// PeekMessageA found nothing. When nothing was shown since the last such
// poll either, the program is idle (minimised, inactive, paused): wait for
// the next event instead of returning at once. A rendering program shows a
// picture between its polls and never waits.
void FoundNothing() {
    uint64_t presentations = host::PresentationCount();
    if (g_idle.polledEmpty && presentations == g_idle.presentationsThen) {
        // The last picture reaches the screen before the program rests.
        WantPictures();
        ++g_idle.waits;
        host::WaitForEvent(std::min(kIdleWaitMs, MillisecondsToNextTimer()));
    }
    g_idle.polledEmpty = true;
    g_idle.presentationsThen = presentations;
}

bool InFilter(const MSG &message, HWND window, UINT filterMin, UINT filterMax) {
    if (window && message.hwnd != window)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message.message >= filterMin && message.message <= filterMax;
}

bool IsKeyMessage(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

void Post(const MSG &message, unsigned modifiers) {
    g_queue.posted.push_back(QueuedMessage{message, modifiers});
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
}

bool TakePosted(LPMSG message, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    auto &posted = g_queue.posted;
    auto found = std::find_if(posted.begin(), posted.end(), [&](const QueuedMessage &queued) {
        return InFilter(queued.message, window, filterMin, filterMax);
    });
    if (found == posted.end())
        return false;
    *message = found->message;
    if (remove) {
        if (IsKeyMessage(found->message.message))
            g_queue.keyModifiers = found->modifiers;
        posted.erase(found);
    }
    return true;
}

bool TakePaint(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    for (HWND handle : AllWindows()) {
        Window *record = FindWindowRecord(handle);
        MSG paint = MakeMessage(handle, WM_PAINT, 0, 0);
        if (record->needsPaint && record->visible && !record->minimized &&
            InFilter(paint, window, filterMin, filterMax)) {
            // WM_PAINT stays until the window is validated (DefWindowProcA).
            *message = paint;
            return true;
        }
    }
    return false;
}

} // namespace

void PostKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned modifiers) {
    Post(MakeMessage(window, message, wParam, lParam), modifiers);
}

unsigned CurrentKeyModifiers() {
    return g_queue.keyModifiers;
}

void ForgetWindowMessages(HWND window) {
    auto &posted = g_queue.posted;
    posted.erase(
        std::remove_if(posted.begin(), posted.end(),
                       [&](const QueuedMessage &queued) { return queued.message.hwnd == window; }),
        posted.end());
    ForgetTimers(window);
}

int IdleWaitCount() {
    return g_idle.waits;
}

void ResetMessageQueue() {
    g_queue = QueueState{};
    g_idle = IdleState{};
    ResetTimers();
    ResetActivation();
}

} // namespace platform::win32

using namespace platform::win32;

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags) {
    if (!message)
        return FALSE;
    PumpHostEvents();
    bool remove = (removeFlags & PM_REMOVE) != 0;
    if (TakePosted(message, window, filterMin, filterMax, remove))
        return TRUE;
    if (g_queue.quitPosted) {
        *message = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(g_queue.exitCode), 0);
        if (remove)
            g_queue.quitPosted = false;
        return TRUE;
    }
    if (TakePaint(message, window, filterMin, filterMax))
        return TRUE;
    MSG timer;
    if (InFilter(MakeMessage(window, WM_TIMER, 0, 0), window, filterMin, filterMax) &&
        TakeDueTimer(window, &timer)) {
        *message = timer;
        return TRUE;
    }
    FoundNothing();
    return FALSE;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !IsWindow(window))
        return FALSE;
    Post(MakeMessage(window, message, wParam, lParam), 0);
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcedure(window, message, wParam, lParam);
}

VOID WINAPI PostQuitMessage(int exitCode) {
    g_queue.quitPosted = true;
    g_queue.exitCode = exitCode;
}

BOOL WINAPI TranslateMessage(const MSG *message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    int character = CharacterOfKey(static_cast<int>(message->wParam), g_queue.keyModifiers);
    if (character == 0)
        return FALSE;
    UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character is the next message taken.
    g_queue.posted.push_front(QueuedMessage{
        MakeMessage(message->hwnd, charMessage, static_cast<WPARAM>(character), message->lParam),
        g_queue.keyModifiers});
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG *message) {
    if (!message)
        return 0;
    if (message->message == WM_TIMER && message->lParam) {
        auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        // Only the procedure the timer was set with runs, never an arbitrary
        // address taken from a forged message.
        if (IsTimerProcedure(message->hwnd, message->wParam, procedure))
            procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    return CallWindowProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}
