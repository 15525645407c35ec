/*
 * Keeps the program's timers in one list and turns them into WM_TIMER messages when asked; no
 * timer fires by itself. SetTimer adds or restarts an entry with its next due time, TakeDueTimer
 * hands out the earliest one due and schedules it again, and MillisecondsToNextTimer tells how
 * long the next one is away. The TIMERPROC travels in the message's lParam, and IsTimerProcedure
 * checks such a pointer against the live timers. All times are nanoseconds of the same clock.
 */
#include "platform/win32/timers.h"
#include "platform/win32/clock.h"
#include "platform/win32/window_table.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::win32 {
namespace {

struct Timer {
    HWND window;
    UINT_PTR id;
    uint64_t periodNanoseconds;
    TIMERPROC procedure;
    uint64_t dueNanoseconds;
};

struct TimerState {
    std::vector<Timer> timers;
    // Ids for timers without a window, chosen by the system.
    UINT_PTR nextThreadTimerId = 0x7FF0;
};
TimerState g_timers;

// Periods below this are raised to it, as on Windows.
constexpr UINT kMinimumPeriodMilliseconds = 10;

// Window and id together identify a timer, so two windows can use the same id.
auto FindTimer(HWND window, UINT_PTR id) {
    return std::find_if(g_timers.timers.begin(), g_timers.timers.end(), [&](const Timer &timer) {
        return timer.window == window && timer.id == id;
    });
}

} // namespace

int MillisecondsToNextTimer() {
    uint64_t now = NowNanoseconds();
    // Starting from INT32_MAX milliseconds keeps the result within int, and it is the answer when
    // there are no timers.
    uint64_t wait = INT32_MAX * 1000000ull;
    for (const Timer &timer : g_timers.timers)
        wait = std::min(wait, timer.dueNanoseconds > now ? timer.dueNanoseconds - now : 0);
    return static_cast<int>(wait / 1000000);
}

bool TakeDueTimer(HWND window, MSG *message) {
    uint64_t now = NowNanoseconds();
    Timer *earliest = nullptr;
    for (Timer &timer : g_timers.timers)
        if ((!window || timer.window == window) && timer.dueNanoseconds <= now &&
            (!earliest || timer.dueNanoseconds < earliest->dueNanoseconds))
            earliest = &timer;
    if (!earliest)
        return false;
    // Counted from now and not from the missed due time, so lateness does not pile up: a 10 ms
    // timer taken 35 ms late gives one message, then waits 10 ms.
    earliest->dueNanoseconds = now + earliest->periodNanoseconds;
    *message = MSG{earliest->window, WM_TIMER,
                   earliest->id,     reinterpret_cast<LPARAM>(earliest->procedure),
                   GetTickCount(),   POINT{0, 0}};
    return true;
}

bool IsTimerProcedure(HWND window, UINT_PTR id, TIMERPROC procedure) {
    auto timer = FindTimer(window, id);
    return timer != g_timers.timers.end() && timer->procedure == procedure;
}

void ForgetTimers(HWND window) {
    auto &timers = g_timers.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer &timer) { return timer.window == window; }),
                 timers.end());
}

void ResetTimers() {
    g_timers = TimerState{};
}

} // namespace platform::win32

using namespace platform::win32;

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
    if (window && !IsWindow(window))
        return 0;
    // The id passed in is ignored without a window; the caller must keep the returned one for
    // KillTimer.
    if (!window)
        id = g_timers.nextThreadTimerId++;
    // An elapse of 0 becomes 10 ms, or 10,000,000 ns. The 64-bit factor keeps long periods from
    // overflowing.
    uint64_t period = std::max(elapse, kMinimumPeriodMilliseconds) * 1000000ull;
    Timer timer{window, id, period, timerProc, NowNanoseconds() + period};
    auto existing = FindTimer(window, id);
    if (existing != g_timers.timers.end())
        *existing = timer; // setting an existing timer again restarts it
    else
        g_timers.timers.push_back(timer);
    // Windows answers a nonzero value for a window's timer of id 0 as well.
    return window ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    // Looks for the id as it was passed to SetTimer: a window's timer of id 0 is stored under 0,
    // although SetTimer answered 1.
    auto timer = FindTimer(window, id);
    if (timer == g_timers.timers.end())
        return FALSE;
    g_timers.timers.erase(timer);
    return TRUE;
}
