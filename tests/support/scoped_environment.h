// An environment variable set (or removed) for one test and given back the
// value it had after it.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace test_support {

class ScopedEnvironment {
public:
    // A null value removes the variable.
    ScopedEnvironment(const char *name, const char *value) : name_(name) {
        if (const char *before = getenv(name))
            before_ = before;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ScopedEnvironment(const char *name, const std::string &value)
        : ScopedEnvironment(name, value.c_str()) {}
    ~ScopedEnvironment() {
        if (before_)
            setenv(name_, before_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *name_;
    std::optional<std::string> before_;
};

} // namespace test_support
