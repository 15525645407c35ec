// Message boxes under test: each box is recorded and answered from the
// script, then with its default button; nothing is shown.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace platform::win32 {

struct RecordedMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

void ScriptMessageBoxAnswers(const std::vector<int> &answers);
const std::vector<RecordedMessageBox> &RecordedMessageBoxes();

} // namespace platform::win32
