// The debugger output: every string goes verbatim to stderr; tests also
// capture it.
#pragma once

#include <string>

namespace platform::win32 {

void SetDebugCapture(bool on);
std::string &CapturedDebugOutput();

} // namespace platform::win32
