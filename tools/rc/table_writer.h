// Writes compiled resources as a C++ source that registers them with the
// platform layer, and the make-style dependency file of the build.
#pragma once

#include "script_parser.h"

#include <string>
#include <vector>

namespace rc {

// With an empty tableFunction the table registers itself when the program
// starts; otherwise it is returned by `platform::ResourceTable tableFunction()`
// and registers nothing (tests install such tables themselves).
std::string TableSource(const CompiledScript &script, const std::string &scriptName,
                        const std::string &tableFunction);
std::string DependencyFile(const std::string &target, const std::vector<std::string> &files);

// Writes through a temporary file and a rename, so that a failed write never
// leaves a half-written output behind; false on failure.
bool WriteFileAtomically(const std::string &path, const std::string &contents);

} // namespace rc
