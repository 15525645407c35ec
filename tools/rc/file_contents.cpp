#include "file_contents.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace rc {
namespace {

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

} // namespace

bool ReadFileContents(const std::string &path, std::string *contents, std::string *reason) {
    // The name would be cut at the NUL and another file read.
    if (path.find('\0') != std::string::npos) {
        *reason = "file name \"" + path.substr(0, path.find('\0')) + "\\0...\" holds a NUL";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        *reason = "cannot open \"" + path + "\"";
        return false;
    }
    // Checked on the open file: a directory opens, a device may never end.
    struct stat info;
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = "\"" + path + "\" is not a regular file";
        return false;
    }
    contents->clear();
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0)
        contents->append(buffer, got);
    if (std::ferror(file.get())) {
        *reason = "cannot read \"" + path + "\"";
        return false;
    }
    return true;
}

} // namespace rc
