// Timers on the fake clock: WM_TIMER when due, the TIMERPROC run inside
// DispatchMessageA, never an address from a forged message.
#include "platform/window_test_support.h"

#include <gtest/gtest.h>

using test_support::CreateRecordingWindow;
using test_support::RecordingWindow;

namespace {

// Runs Win32 timers on a clock that the tests move by hand, and records where each WM_TIMER ends
// up. A timer with a procedure adds to a global list when its message is dispatched; one without a
// procedure reaches the window, whose recorder keeps the message. Moving the clock only makes a
// timer due, so the tests pump or dispatch messages before they expect a call. The fixture resets
// the clock and empties both records, so counts start at zero.
struct TimerCall {
    HWND window;
    UINT message;
    UINT_PTR id;
};
// Global because a TIMERPROC is a plain function and gets no pointer to the fixture. SetUp must
// clear it, or calls from an earlier test would be counted.
std::vector<TimerCall> g_calls;

VOID CALLBACK RecordTimer(HWND window, UINT message, UINT_PTR id, DWORD) {
    g_calls.push_back(TimerCall{window, message, id});
}

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        platform::test::Reset();
        platform::test::SetFakeClock(10000);
        g_calls.clear();
        window = CreateRecordingWindow(&recorder);
        // Drops the messages sent while the window was created.
        recorder.received.clear();
    }
    void TearDown() override { test_support::CurrentRecorder() = nullptr; }

    RecordingWindow recorder;
    HWND window = nullptr;
};

TEST_F(Timers, ProcedureRunsInsideDispatchEveryPeriod) {
    ASSERT_EQ(SetTimer(window, 99, 2000, &RecordTimer), 99u);
    // The timer set at 10000 is due at 12000, and this stops at 11999, one millisecond early.
    platform::test::AdvanceFakeClock(1999);
    test_support::PumpMessages();
    EXPECT_TRUE(g_calls.empty());

    platform::test::AdvanceFakeClock(1);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(message.wParam, 99u);
    EXPECT_TRUE(g_calls.empty()); // not before dispatch
    DispatchMessageA(&message);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].window, window);
    EXPECT_EQ(g_calls[0].message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(g_calls[0].id, 99u);
    // With a procedure, the window itself does not see the timer.
    EXPECT_TRUE(recorder.Only({WM_TIMER}).empty());

    // One WM_TIMER however long the program was away, then the next period.
    platform::test::AdvanceFakeClock(7000);
    // The clock goes from 12000 to 19000, more than three periods, yet only one call is added.
    test_support::PumpMessages();
    EXPECT_EQ(g_calls.size(), 2u);
    // A full period later one more call is due, whether periods are counted from the last call or
    // from the first due time.
    platform::test::AdvanceFakeClock(2000);
    test_support::PumpMessages();
    EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(Timers, KilledOrDestroyedTimersStop) {
    SetTimer(window, 99, 2000, &RecordTimer);
    EXPECT_TRUE(KillTimer(window, 99));
    // The first call removed the timer, so there is none left to kill.
    EXPECT_FALSE(KillTimer(window, 99));
    platform::test::AdvanceFakeClock(5000);
    test_support::PumpMessages();
    EXPECT_TRUE(g_calls.empty());

    SetTimer(window, 5, 100, &RecordTimer);
    // No KillTimer here: destroying the window has to take its timers along.
    DestroyWindow(window);
    platform::test::AdvanceFakeClock(5000);
    test_support::PumpMessages();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Timers, TimerWithoutProcedureReachesTheWindow) {
    SetTimer(window, 3, 50, nullptr);
    platform::test::AdvanceFakeClock(50);
    test_support::PumpMessages();
    auto timers = recorder.Only({WM_TIMER});
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].wParam, 3u);
}

TEST_F(Timers, ForgedTimerMessageRunsNothing) {
    SetTimer(window, 99, 2000, &RecordTimer);
    // No timer 42 was set, while lParam holds the very procedure that timer 99 uses. Only a lookup
    // by window and id can tell this message from a real one.
    MSG forged{window, WM_TIMER, 42, reinterpret_cast<LPARAM>(&RecordTimer), 0, {0, 0}};
    DispatchMessageA(&forged);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Timers, SleepAdvancesTheFakeClock) {
    DWORD before = GetTickCount();
    LARGE_INTEGER counterBefore, counterAfter, frequency;
    QueryPerformanceCounter(&counterBefore);
    Sleep(100);
    QueryPerformanceCounter(&counterAfter);
    QueryPerformanceFrequency(&frequency);
    // Unsigned subtraction gives the right distance even if the tick count wraps between the two
    // readings.
    EXPECT_EQ(GetTickCount() - before, 100u);
    // Multiplying before dividing keeps the milliseconds; the other way round, integer division
    // would turn a tenth of a second into 0.
    EXPECT_EQ((counterAfter.QuadPart - counterBefore.QuadPart) * 1000 / frequency.QuadPart, 100);
}

} // namespace
