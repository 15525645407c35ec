// The framework's command-line options, read in two passes around StartApplication.
#pragma once

#include <windows.h>

// The application's command line: at most this many characters and a terminator.
#define D3DFE_APP_COMMAND_LINE_SIZE 512

// Pass 1: the command line in upper case without the framework's options,
// cut to D3DFE_APP_COMMAND_LINE_SIZE - 1 characters.
void D3DFEStripOptions(const char *commandLine, char *applicationCommandLine);
// Removes the first occurrence of option from text, with the character after it.
void RemoveOption(char *text, const char *option);
// Pass 2: applies the options to ShellState, over the application's choices.
void D3DFEApplyOptions(char *commandLine);
