/*
 * Supplies the virtual-key constants that a script would get from the Windows headers, so no
 * header is opened or parsed. The table is built on the first lookup and shared by the three
 * accepted header names.
 */
#include "system_headers.h"

#include <cctype>

namespace rc {
namespace {

std::vector<SystemDefine> VirtualKeys() {
    std::vector<SystemDefine> keys = {
        {"VK_BACK", 0x08},     {"VK_TAB", 0x09},      {"VK_RETURN", 0x0D},   {"VK_SHIFT", 0x10},
        {"VK_CONTROL", 0x11},  {"VK_MENU", 0x12},     {"VK_PAUSE", 0x13},    {"VK_ESCAPE", 0x1B},
        {"VK_SPACE", 0x20},    {"VK_PRIOR", 0x21},    {"VK_NEXT", 0x22},     {"VK_END", 0x23},
        {"VK_HOME", 0x24},     {"VK_LEFT", 0x25},     {"VK_UP", 0x26},       {"VK_RIGHT", 0x27},
        {"VK_DOWN", 0x28},     {"VK_SNAPSHOT", 0x2C}, {"VK_INSERT", 0x2D},   {"VK_DELETE", 0x2E},
        {"VK_MULTIPLY", 0x6A}, {"VK_ADD", 0x6B},      {"VK_SUBTRACT", 0x6D}, {"VK_DECIMAL", 0x6E},
        {"VK_DIVIDE", 0x6F},
    };
    static const char *const numpad[] = {"VK_NUMPAD0", "VK_NUMPAD1", "VK_NUMPAD2", "VK_NUMPAD3",
                                         "VK_NUMPAD4", "VK_NUMPAD5", "VK_NUMPAD6", "VK_NUMPAD7",
                                         "VK_NUMPAD8", "VK_NUMPAD9"};
    // The loop index is added to the first code of the run, so the names must stay in numeric
    // order: VK_NUMPAD9 becomes 0x60 + 9 = 0x69.
    for (int i = 0; i < 10; ++i)
        keys.push_back({numpad[i], 0x60 + i});
    static const char *const functionKeys[] = {
        "VK_F1",  "VK_F2",  "VK_F3",  "VK_F4",  "VK_F5",  "VK_F6",  "VK_F7",  "VK_F8",
        "VK_F9",  "VK_F10", "VK_F11", "VK_F12", "VK_F13", "VK_F14", "VK_F15", "VK_F16",
        "VK_F17", "VK_F18", "VK_F19", "VK_F20", "VK_F21", "VK_F22", "VK_F23", "VK_F24"};
    // Same scheme: VK_F24 is index 23, so 0x70 + 23 = 0x87.
    for (int i = 0; i < 24; ++i)
        keys.push_back({functionKeys[i], 0x70 + i});
    return keys;
}

} // namespace

// The match ignores case, so "Windows.h" works too. The result points to a static table, so
// callers may keep it but must not free it.
const std::vector<SystemDefine> *SystemHeader(const std::string &name) {
    static const std::vector<SystemDefine> keys = VirtualKeys();
    std::string lower;
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "windows.h" || lower == "winuser.h" || lower == "winres.h")
        return &keys;
    return nullptr;
}

} // namespace rc
