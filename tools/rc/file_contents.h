// Reading the script, its includes and the files it names.
#pragma once

#include <string>

namespace rc {

// The whole contents of a regular file; false with a one-line reason that
// names the file (a missing or unreadable file, a directory, a device, a
// name holding a NUL character).
bool ReadFileContents(const std::string &path, std::string *contents, std::string *reason);

} // namespace rc
