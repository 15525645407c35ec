// Opening a file named Windows-style from program code on Linux: '\' is a
// separator and existing path components are matched ignoring case.
#pragma once

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

FILE *StandinOpenFile(const char *windowsName, const char *mode);

#ifdef __cplusplus
}
#endif
