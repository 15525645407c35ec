// What tests use to set up a machine and observe the program: profiles, the
// fake clock, scripted message-box answers and the captured debug output.
#pragma once

#include "platform/testing/machine_profile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::test {

// A fresh machine: default profile, no windows, empty queues and logs, real
// clock, message boxes answered with their default button.
void Reset();
// Installs a profile (drivers, desktop, version, failures ...) for what follows.
void UseProfile(const MachineProfile &profile);

// Fake clock: GetTickCount and QueryPerformanceCounter read it while it is on.
void SetFakeClock(uint64_t milliseconds);
void AdvanceFakeClock(uint64_t milliseconds);
void UseRealClock();

// Message boxes are recorded; scripted answers are used in order, then the
// box's default button (IDOK).
struct RecordedMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
void ScriptMessageBoxAnswers(const std::vector<int> &answers);
const std::vector<RecordedMessageBox> &MessageBoxes();

// Everything written with OutputDebugStringA since the last Reset.
const std::string &DebugOutput();
void ClearDebugOutput();

} // namespace platform::test
