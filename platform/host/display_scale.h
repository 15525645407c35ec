// The display's scale factor: how many desktop pixels a program pixel takes
// on each axis. A high-DPI desktop gets what Windows gives a program that
// does not declare itself DPI-aware: its windows magnified, the program still
// seeing its own pixels.
#pragma once

#include <string>

namespace platform::host {

// The largest factor taken from the desktop or the environment.
constexpr int kMaxDisplayScale = 8;

// Decided once: BOBLING_SCALE when it names a factor, else the X desktop's
// Xft.dpi (96 dots per inch is 1), else 1. Program pixels and sizes on the
// desktop (windows, monitors, the mouse) differ by this factor.
int DisplayScale();

// The factor of an X resource database's text: Xft.dpi over 96, rounded to
// the nearest whole factor (halves up), 1 without a usable Xft.dpi.
int ScaleOfResources(const std::string &resources);
// The factor BOBLING_SCALE names (1..kMaxDisplayScale); 0 for anything else.
int ScaleOfSetting(const char *value);

// Tests choose the factor (0 decides it again from the environment).
void SetDisplayScaleForTesting(int scale);

} // namespace platform::host
