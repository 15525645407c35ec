// The one way a script fails to compile: a message tied to a file and line,
// printed as "file:line: message" by the driver.
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

struct SourcePosition {
    std::string file;
    int line = 0;
};

class ScriptError : public std::runtime_error {
public:
    ScriptError(const SourcePosition &where, const std::string &message)
        : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": " + message) {}
};

} // namespace rc
