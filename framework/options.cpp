// The framework options of the command line. Tokens are separated by spaces
// and dashes and compared in upper case; value options (KEY=value) must begin
// their token.
#include "framework/options.h"

#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/start_choice.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

// A token is cut to the size of the application's command line.
#define D3DFE_TOKEN_SIZE D3DFE_APP_COMMAND_LINE_SIZE

// The canonical text pass 1 removes is at most a key, two quotes and a token.
#define D3DFE_OPTION_TEXT_SIZE (D3DFE_TOKEN_SIZE + 32)

enum D3DFEOptionKind { D3DFE_KEYWORD, D3DFE_VALUE };

struct D3DFEOption {
    const char *key;
    D3DFEOptionKind kind;
    BOOL stripped; // removed from the application's command line by pass 1
    void (*apply)(const char *value);
};

// Copies the next token (upper case, cut to fit) and advances *cursor past it;
// FALSE at the end of the line.
static BOOL D3DFENextToken(const char **cursor, char *token) {
    const char *p = *cursor;
    while (*p == ' ' || *p == '-')
        p++;
    if (*p == '\0')
        return FALSE;
    int length = 0;
    for (; *p != '\0' && *p != ' ' && *p != '-'; p++)
        if (length < D3DFE_TOKEN_SIZE - 1)
            token[length++] = (char)toupper((unsigned char)*p);
    token[length] = '\0';
    *cursor = p;
    return TRUE;
}

// The option's value in the token, or NULL when the token is not this option.
static const char *D3DFEOptionValue(const D3DFEOption &option, const char *token) {
    size_t keyLength = strlen(option.key);
    if (option.kind == D3DFE_KEYWORD)
        return strcmp(token, option.key) == 0 ? token + keyLength : NULL;
    return strncmp(token, option.key, keyLength) == 0 ? token + keyLength : NULL;
}

// A quoted capture directory runs to its closing quote or the end of the token.
static void D3DFEUnquote(const char *value, char *text, size_t size) {
    size_t length = strcspn(value + 1, "\"");
    if (length > size - 1)
        length = size - 1;
    memcpy(text, value + 1, length);
    text[length] = '\0';
}

// Reads one signed decimal number; FALSE leaves the target unchanged.
static BOOL D3DFEReadNumber(const char *value, int *number) {
    return sscanf(value, "%d", number) == 1;
}

static void D3DFEOptionAutoKill(const char *) {
    ShellState.autoKill = 1;
}
static void D3DFEOptionFullScreen(const char *) {
    ShellState.preferences |= D3DFE_FULLSCREEN;
}
static void D3DFEOptionSecondary(const char *) {
    ShellState.preferences |= D3DFE_SECONDARY;
}
static void D3DFEOptionNoMemoryCheck(const char *) {
    ShellState.preferences |= D3DFE_NO_MEMORY_CHECK;
}
static void D3DFEOptionRgbDevice(const char *) {
    ShellState.preferences &= ~(DWORD)D3DFE_REF_DEVICE;
    ShellState.preferences |= D3DFE_RGB_DEVICE;
}
static void D3DFEOptionRefDevice(const char *) {
    ShellState.preferences |= D3DFE_REF_DEVICE;
}

static void D3DFEOptionBuffer(const char *value) {
    int n = 0;
    if (!D3DFEReadNumber(value, &n) || n < 1 || n > 3)
        return;
    ShellState.bufferingMode = n;
    ShellState.preferences &=
        ~(DWORD)(D3DFE_SINGLE_BUFFER | D3DFE_TRIPLE_BUFFER | D3DFE_FORCE_SINGLE_BUFFER |
                 D3DFE_FORCE_DOUBLE_BUFFER | D3DFE_FORCE_TRIPLE_BUFFER | D3DFE_NO_SINGLE_BUFFER |
                 D3DFE_NO_TRIPLE_BUFFER);
}

static void D3DFEOptionDepth(const char *value) {
    int n = 0;
    if (D3DFEReadNumber(value, &n) && (n == 16 || n == 24 || n == 32))
        ShellState.requestedZBits = n;
}

static void D3DFEOptionStencil(const char *value) {
    int n = 0;
    if (D3DFEReadNumber(value, &n) && (n == 1 || n == 2 || n == 4 || n == 8))
        ShellState.requestedStencilBits = n;
}

static void D3DFEOptionWidth(const char *value) {
    D3DFEReadNumber(value, &ShellState.optionWidth);
}
static void D3DFEOptionHeight(const char *value) {
    D3DFEReadNumber(value, &ShellState.optionHeight);
}

static void D3DFEOptionBpp(const char *value) {
    int n = 0;
    if (D3DFEReadNumber(value, &n))
        ShellState.optionBpp = (n == 16 || n == 24 || n == 32) ? n : 0;
}

static void D3DFEOptionCapture(const char *value) {
    D3DFEReadNumber(value, &ShellState.captureFrame);
}

static void D3DFEOptionCaptureDir(const char *value) {
    // The directory is cut so that the backslash and the terminator still fit.
    char directory[D3DFE_CAPTURE_DIRECTORY_SIZE - 1];
    if (value[0] == '"')
        D3DFEUnquote(value, directory, sizeof(directory));
    else
        snprintf(directory, sizeof(directory), "%s", value);
    // No directory at all is the current one: no separator, or the files would go to the root.
    snprintf(ShellState.captureDirectory, sizeof(ShellState.captureDirectory),
             directory[0] ? "%s\\" : "%s", directory);
}

// A run that asked for an end always gets one: without a count, the default.
static void D3DFEOptionAutoKillTime(const char *value) {
    ShellStateRecord &s = ShellState;
    int n = 0;
    s.autoKill = 1;
    if (D3DFEReadNumber(value, &n) && n >= 0) {
        s.autoKillFrames = n;
        return;
    }
    snprintf(s.messageBuffer, sizeof(s.messageBuffer),
             "Kalvex *WARNING* : AUTOKILL_TIME needs a number of frames; ending after %d.\n",
             s.autoKillFrames);
    OutputDebugStringA(s.messageBuffer);
}

static void D3DFEOptionSetting(const char *value) {
    D3DFEReadNumber(value, &ShellState.setting);
}

// In the order pass 2 applies them.
static const D3DFEOption kOptions[] = {
    {"AUTOKILL", D3DFE_KEYWORD, TRUE, D3DFEOptionAutoKill},
    {"FULLSCREEN", D3DFE_KEYWORD, TRUE, D3DFEOptionFullScreen},
    {"SECONDARY", D3DFE_KEYWORD, TRUE, D3DFEOptionSecondary},
    {"NOMEMORYCHECK", D3DFE_KEYWORD, TRUE, D3DFEOptionNoMemoryCheck},
    {"RGBDEVICE", D3DFE_KEYWORD, TRUE, D3DFEOptionRgbDevice},
    {"REFDEVICE", D3DFE_KEYWORD, TRUE, D3DFEOptionRefDevice},
    {"BUFFER=", D3DFE_VALUE, FALSE, D3DFEOptionBuffer},
    {"DEPTH=", D3DFE_VALUE, FALSE, D3DFEOptionDepth},
    {"STENCIL=", D3DFE_VALUE, FALSE, D3DFEOptionStencil},
    {"WIDTH=", D3DFE_VALUE, TRUE, D3DFEOptionWidth},
    {"HEIGHT=", D3DFE_VALUE, TRUE, D3DFEOptionHeight},
    {"BPP=", D3DFE_VALUE, TRUE, D3DFEOptionBpp},
    {"CAPTURE=", D3DFE_VALUE, TRUE, D3DFEOptionCapture},
    {"CAPTURE_DIR=", D3DFE_VALUE, TRUE, D3DFEOptionCaptureDir},
    {"AUTOKILL_TIME=", D3DFE_VALUE, TRUE, D3DFEOptionAutoKillTime},
    {"SETTING=", D3DFE_VALUE, TRUE, D3DFEOptionSetting},
};

void RemoveOption(char *text, const char *option) {
    char *found = strstr(text, option);
    if (!found)
        return;
    size_t removed = strlen(option);
    if (found[removed] != '\0')
        removed++;
    memmove(found, found + removed, strlen(found + removed) + 1);
}

void D3DFEStripOptions(const char *commandLine, char *applicationCommandLine) {
    if (!applicationCommandLine)
        return;
    applicationCommandLine[0] = '\0';
    if (!commandLine)
        return;
    snprintf(applicationCommandLine, D3DFE_APP_COMMAND_LINE_SIZE, "%s", commandLine);
    for (char *c = applicationCommandLine; *c; c++)
        *c = (char)toupper((unsigned char)*c);

    char token[D3DFE_TOKEN_SIZE];
    char text[D3DFE_OPTION_TEXT_SIZE];
    const char *cursor = commandLine;
    while (D3DFENextToken(&cursor, token)) {
        for (const D3DFEOption &option : kOptions) {
            const char *value = D3DFEOptionValue(option, token);
            if (!value || !option.stripped)
                continue;
            if (option.kind == D3DFE_KEYWORD) {
                snprintf(text, sizeof(text), "-%s", option.key);
            } else if (strcmp(option.key, "CAPTURE_DIR=") == 0 && value[0] == '"') {
                char unquoted[D3DFE_TOKEN_SIZE];
                D3DFEUnquote(value, unquoted, sizeof(unquoted));
                snprintf(text, sizeof(text), "-%s%c%s%c", option.key, '"', unquoted, '"');
            } else {
                snprintf(text, sizeof(text), "-%s%s", option.key, value);
            }
            RemoveOption(applicationCommandLine, text);
        }
    }
}

void D3DFEApplyOptions(char *commandLine) {
    if (!commandLine)
        return;
    char token[D3DFE_TOKEN_SIZE];
    const char *cursor = commandLine;
    while (D3DFENextToken(&cursor, token)) {
        for (const D3DFEOption &option : kOptions) {
            const char *value = D3DFEOptionValue(option, token);
            if (value)
                option.apply(value);
        }
    }

    D3DFEApplyOptionSize();
}
