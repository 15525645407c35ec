// Screen capture: the current picture as a 24-bit BMP file.
#pragma once

#include <windows.h>

// Writes <directory>ScreenNN.bmp with the lowest free number 00..98; 1 when
// the file was written, 0 otherwise (a half-written file is deleted).
int D3DFEScreenCapture(const char *directory);
// 1 when the file can be opened for binary reading and closed again.
int D3DFEFileExists(const char *name);
