// The calling thread's last-error code, set by the operations that fail with
// a Windows error (GetLastError reads it).
#pragma once

#include <windows.h>

namespace platform::win32 {

void SetLastErrorCode(DWORD code);

} // namespace platform::win32
