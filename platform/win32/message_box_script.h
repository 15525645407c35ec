// Message boxes under test: each box is recorded and answered from the
// script, then with its default button; nothing is shown.
#pragma once

#include "platform/testing/test_api.h"

#include <vector>

namespace platform::win32 {

void ScriptMessageBoxAnswers(const std::vector<int> &answers);
const std::vector<test::RecordedMessageBox> &RecordedMessageBoxes();

} // namespace platform::win32
