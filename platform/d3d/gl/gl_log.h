// The GL renderer's lines on the debug output.
#pragma once

namespace platform::d3d::gl {

// Writes "bobling GL: " and the formatted text as one line.
void LogGl(const char *format, ...) __attribute__((format(printf, 1, 2)));
// True when GL reports no error; otherwise logs what failed with GL's error
// codes and returns false.
bool CheckGl(const char *operation);

} // namespace platform::d3d::gl
