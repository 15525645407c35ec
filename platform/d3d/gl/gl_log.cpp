/*
 * Sends GL messages to the Windows debug output and gathers GL's pending error flags into one
 * pass-or-fail answer for the operation just done.
 */
#include "platform/d3d/gl/gl_log.h"

#include <epoxy/gl.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace platform::d3d::gl {

void LogGl(const char *format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to 1023 characters and still ends in a null.
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    const std::string line = std::string("bobling GL: ") + text + "\n";
    OutputDebugStringA(line.c_str());
}

bool CheckGl(const char *operation) {
    std::string codes;
    // A context keeps one flag per kind of error; a few reads clear them all.
    for (int i = 0; i < 8; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        char code[16];
        // Two errors, 0x0500 and 0x0502, come out as "0x0500, 0x0502".
        std::snprintf(code, sizeof(code), "%s0x%04X", codes.empty() ? "" : ", ", error);
        codes += code;
    }
    if (codes.empty())
        return true;
    LogGl("%s failed (GL error %s)", operation, codes.c_str());
    return false;
}

} // namespace platform::d3d::gl
