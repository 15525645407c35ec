// Windows-style file names on Linux: '\' is a separator and each existing
// path component is matched case-insensitively when there is no exact match;
// a new component keeps the case it is given.
#pragma once

#include <string>

namespace platform {

std::string MapFileName(const char *windowsName);

} // namespace platform
