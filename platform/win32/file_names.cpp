/*
 * Translates a Windows file name into a path on a case-sensitive file system. MapFileName splits
 * the name at either kind of slash and resolves it from left to right, each component inside the
 * directory chosen so far. The disk is consulted on every call and nothing is cached.
 */
#include "platform/win32/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace platform {
namespace {

// lstat does not follow links, so a symbolic link with a missing target still counts as existing.
bool Exists(const std::string &path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The size test must come first, as std::equal reads as many characters from b as a has. The casts
// keep tolower from receiving negative values.
bool SameTextIgnoringCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of `directory` whose name equals `component` ignoring case; the
// first in byte order when several do, so the choice never depends on the
// order readdir happens to return.
std::string FindIgnoringCase(const std::string &directory, const std::string &component) {
    DIR *dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir)
        return {};
    std::string best;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (SameTextIgnoringCase(name, component) && (best.empty() || name < best))
            best = name;
    }
    closedir(dir);
    return best;
}

// Runs of separators collapse and leading ones vanish, so MapFileName has to note them itself. A
// drive such as C: is an ordinary component.
std::vector<std::string> SplitComponents(const std::string &path) {
    std::vector<std::string> components;
    std::string current;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!current.empty())
                components.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        components.push_back(current);
    return components;
}

} // namespace

// With data/logo.bmp on disk, "Data\LOGO.BMP" becomes "data/logo.bmp". Components without a match
// keep their spelling, so a file yet to be created gets a usable path. A null or empty name gives
// an empty string.
std::string MapFileName(const char *windowsName) {
    if (!windowsName || !*windowsName)
        return {};
    std::string name = windowsName;
    bool absolute = name.front() == '/' || name.front() == '\\';
    bool trailingSeparator = name.back() == '/' || name.back() == '\\';

    std::string mapped = absolute ? "/" : "";
    bool parentExists = true;
    for (const std::string &component : SplitComponents(name)) {
        std::string chosen = component;
        // An exact match wins over other spellings and spares reading the directory.
        if (parentExists && component != "." && component != ".." && !Exists(mapped + component)) {
            std::string match = FindIgnoringCase(mapped, component);
            if (!match.empty())
                chosen = match;
        }
        mapped += chosen;
        // Below a component that does not exist nothing can be matched.
        parentExists = parentExists && Exists(mapped);
        mapped += '/';
    }
    // The loop leaves a slash after each component; the last stays only if the name ended in one.
    if (!trailingSeparator && mapped.size() > 1)
        mapped.pop_back();
    return mapped;
}

} // namespace platform
