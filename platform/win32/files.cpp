// File operations of a Windows program, through the file-name mapping.
#include "platform/win32/file_names.h"
#include "platform/win32/last_error.h"

#include <standin_files.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

// The caller owns the returned stream and closes it with fclose. A failure shows only as null and
// in errno; the last-error code is not touched here.
FILE *StandinOpenFile(const char *windowsName, const char *mode) {
    if (!windowsName || !mode)
        return nullptr;
    return fopen(platform::MapFileName(windowsName).c_str(), mode);
}

// The last-error code is written only on failure, so a successful delete leaves the previous code
// standing.
BOOL WINAPI DeleteFileA(LPCSTR fileName) {
    std::string path = platform::MapFileName(fileName);
    if (path.empty() || unlink(path.c_str()) != 0) {
        platform::win32::SetLastErrorCode(errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED
                                                                            : ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}
