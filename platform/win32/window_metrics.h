// Sizes of the parts of a window that the stand-in draws itself. The caption
// and frame belong to the desktop's window manager, so a window's outer
// rectangle is its client area plus the menu bar, if it has one.
#pragma once

namespace platform::win32 {

constexpr int kMenuBarHeight = 20;

} // namespace platform::win32
