/*
 * Translates between SDL key codes and Windows virtual-key codes, computing letters and digits and
 * looking up the rest in one table. Both directions take the first matching row, so the order of
 * rows matters where several host keys share a virtual key.
 */
#include "platform/host/key_codes.h"

#include <windows.h>

#include <SDL_keycode.h>

namespace platform::host {
namespace {

struct KeyPair {
    int hostKey;
    int virtualKey;
};

// Keys whose codes are not simply their character; letters and digits are
// mapped arithmetically below.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},  {SDLK_TAB, VK_TAB},       {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE},
    {SDLK_PAUSE, VK_PAUSE},     {SDLK_PAGEUP, VK_PRIOR},  {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},         {SDLK_HOME, VK_HOME},     {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},           {SDLK_RIGHT, VK_RIGHT},   {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},   {SDLK_DELETE, VK_DELETE}, {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},    {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},       {SDLK_RALT, VK_MENU},     {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F2},           {SDLK_F3, VK_F3},         {SDLK_F4, VK_F4},
    {SDLK_F5, VK_F5},           {SDLK_F6, VK_F6},         {SDLK_F7, VK_F7},
    {SDLK_F8, VK_F8},           {SDLK_F9, VK_F9},         {SDLK_F10, VK_F10},
    {SDLK_F11, VK_F11},         {SDLK_F12, VK_F12},
};

} // namespace

int VirtualKeyOfHostKey(int hostKey) {
    // SDL names letter keys by their small letter, Windows by the capital: 'c' becomes 'C'.
    if (hostKey >= SDLK_a && hostKey <= SDLK_z)
        return 'A' + (hostKey - SDLK_a);
    if (hostKey >= SDLK_0 && hostKey <= SDLK_9)
        return hostKey; // '0'..'9' in both
    for (const KeyPair &pair : kKeys)
        if (pair.hostKey == hostKey)
            return pair.virtualKey;
    return 0;
}

int HostKeyOfVirtualKey(int virtualKey) {
    // Only capitals count as letters here: 0x70 is 'p' as a character but VK_F1 as a virtual key.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return SDLK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return virtualKey;
    // VK_SHIFT gives the left Shift key and VK_RETURN the main Return key, as their rows come
    // first; a right Shift translated there and back becomes the left one.
    for (const KeyPair &pair : kKeys)
        if (pair.virtualKey == virtualKey)
            return pair.hostKey;
    return 0;
}

} // namespace platform::host
