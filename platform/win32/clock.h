// The stand-in's time source: a monotonic clock, or the fake clock tests set
// so that the same frame can be rendered twice.
#pragma once

#include <cstdint>

namespace platform::win32 {

// Nanoseconds since an arbitrary start.
uint64_t NowNanoseconds();
// Waits, or advances the fake clock when it is on.
void SleepMilliseconds(uint64_t milliseconds);

void SetFakeClockNanoseconds(uint64_t nanoseconds);
void AdvanceFakeClockNanoseconds(uint64_t nanoseconds);
void UseRealClock();

} // namespace platform::win32
