// The few values that resource scripts take from the system headers they
// include (virtual-key codes for accelerators), known to the compiler
// instead of reading the headers themselves.
#pragma once

#include <string>
#include <vector>

namespace rc {

struct SystemDefine {
    const char *name;
    int value;
};

// The definitions of <name> (windows.h, winuser.h, winres.h), or nullptr.
const std::vector<SystemDefine> *SystemHeader(const std::string &name);

} // namespace rc
