// A modal message box on the real display.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace platform::host {

enum class BoxIcon { None, Error, Warning, Information };

struct BoxButton {
    int id;            // the answer (IDOK, IDCANCEL ...)
    std::string label; // "OK"
    bool isDefault;    // chosen by Enter
    bool isEscape;     // chosen by Escape and by closing the box
};

// Shows the box over `owner` (or on its own) and waits for the answer;
// false when it could not be shown.
bool ShowMessageBox(HWND owner, const std::string &caption, const std::string &text, BoxIcon icon,
                    const std::vector<BoxButton> &buttons, int *answer);

} // namespace platform::host
