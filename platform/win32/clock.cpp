#include "platform/win32/clock.h"

#include <windows.h>

#include <chrono>
#include <thread>

namespace platform::win32 {
namespace {

struct ClockState {
    bool fake = false;
    uint64_t fakeNanoseconds = 0;
};
ClockState g_clock;

// The tick count of a freshly booted machine is small but not zero; starting
// the real clock at one second keeps differences of early readings positive.
constexpr uint64_t kStartOffsetNanoseconds = 1000000000ull;

uint64_t RealNanoseconds() {
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return kStartOffsetNanoseconds +
           std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
}

} // namespace

uint64_t NowNanoseconds() {
    return g_clock.fake ? g_clock.fakeNanoseconds : RealNanoseconds();
}

void SleepMilliseconds(uint64_t milliseconds) {
    if (g_clock.fake) {
        g_clock.fakeNanoseconds += milliseconds * 1000000ull;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetFakeClockNanoseconds(uint64_t nanoseconds) {
    g_clock.fake = true;
    g_clock.fakeNanoseconds = nanoseconds;
}

void AdvanceFakeClockNanoseconds(uint64_t nanoseconds) {
    g_clock.fakeNanoseconds += nanoseconds;
}

void UseRealClock() {
    g_clock.fake = false;
}

} // namespace platform::win32

// Performance counter in 100 ns units, as on current Windows.
static constexpr LONGLONG kPerformanceFrequency = 10000000;

DWORD WINAPI GetTickCount(void) {
    return static_cast<DWORD>(platform::win32::NowNanoseconds() / 1000000ull);
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER *frequency) {
    if (!frequency)
        return FALSE;
    frequency->QuadPart = kPerformanceFrequency;
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER *count) {
    if (!count)
        return FALSE;
    count->QuadPart = static_cast<LONGLONG>(platform::win32::NowNanoseconds() / 100ull);
    return TRUE;
}

VOID WINAPI Sleep(DWORD milliseconds) {
    platform::win32::SleepMilliseconds(milliseconds);
}
