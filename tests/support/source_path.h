// Files of the source tree that tests read or write (references, assets),
// found from the test's own source file name.
#pragma once

#include <limits.h>
#include <unistd.h>

#include <string>

namespace test_support {

// The file at `relative` in the source tree, for a test whose __FILE__ is
// `file` in the tree's directory `directory` (such as "tests/text"). A build
// through ccache names sources relative to the test's build directory, where
// the test executable lies too; such a name is taken from the executable's
// directory, so that the test finds the tree from any working directory.
inline std::string SourcePath(std::string file, const std::string &directory,
                              const std::string &relative) {
    if (!file.empty() && file[0] != '/') {
        char self[PATH_MAX];
        ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (length > 0) {
            std::string executable(self, static_cast<size_t>(length));
            file = executable.substr(0, executable.rfind('/') + 1) + file;
        }
    }
    return file.substr(0, file.rfind("/" + directory + "/")) + "/" + relative;
}

} // namespace test_support
