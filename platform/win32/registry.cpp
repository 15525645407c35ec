// The registry, read-only: keys and values come only from the machine
// profile, so a run never depends on the host.
#include "platform/machine/machine_profile.h"
#include "platform/win32/test_hooks.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace platform::win32 {
namespace {

// Answers registry reads from the machine profile. Opening a key joins the parent's path and the
// subkey, checks that the profile has the result and files the path under a new handle. Queries
// turn the handle back into that path and look the key up in the profile again, so an open key
// holds no pointer into the profile. HKEY_LOCAL_MACHINE needs no opening and stands for the empty
// path.
struct RegistryState {
    // Open keys: handle number -> full path below HKEY_LOCAL_MACHINE.
    std::map<uintptr_t, std::string> openKeys;
    uintptr_t nextHandle = 0x1000;
};
RegistryState g_registry;

bool SameText(const std::string &a, const std::string &b) {
    // The sizes are compared first because std::equal takes its length from a alone and would read
    // past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Key paths compare case-insensitively and ignore a leading or trailing '\'.
std::string NormalisedPath(std::string path) {
    while (!path.empty() && path.front() == '\\')
        path.erase(path.begin());
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

// Expects a path already normalised; only the profile's names are trimmed here. The scan is linear
// because the map's own ordering is case-sensitive.
const std::map<std::string, RegistryValue> *FindProfileKey(const std::string &path) {
    for (const auto &[name, values] : CurrentProfile().registry)
        if (SameText(NormalisedPath(name), path))
            return &values;
    return nullptr;
}

bool IsPredefinedRoot(HKEY key) {
    auto value = reinterpret_cast<uintptr_t>(key);
    return value >= reinterpret_cast<uintptr_t>(HKEY_CLASSES_ROOT) &&
           value <= reinterpret_cast<uintptr_t>(HKEY_CLASSES_ROOT) + 6;
}

const std::string *OpenKeyPath(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE) {
        // Static because callers receive a pointer to it.
        static const std::string root;
        return &root;
    }
    auto found = g_registry.openKeys.find(reinterpret_cast<uintptr_t>(key));
    return found == g_registry.openKeys.end() ? nullptr : &found->second;
}

} // namespace

void ResetRegistry() {
    g_registry = RegistryState{};
}

} // namespace platform::win32

using namespace platform::win32;

LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const std::string *parent = OpenKeyPath(key);
    // The other predefined roots exist but hold nothing on this machine.
    if (!parent && IsPredefinedRoot(key))
        return ERROR_FILE_NOT_FOUND;
    if (!parent)
        return ERROR_INVALID_HANDLE;
    // "Software" and "Game" give "Software\Game". A null subkey leaves "Software\", which is
    // trimmed back to the parent's own path and opened under a second handle.
    std::string path = NormalisedPath(*parent + "\\" + (subKey ? subKey : ""));
    if (!FindProfileKey(path))
        return ERROR_FILE_NOT_FOUND;
    uintptr_t handle = g_registry.nextHandle++;
    g_registry.openKeys[handle] = path;
    *result = reinterpret_cast<HKEY>(handle);
    return ERROR_SUCCESS;
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type,
                             LPBYTE data, LPDWORD dataSize) {
    const std::string *path = OpenKeyPath(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    const auto *values = FindProfileKey(*path);
    if (!values)
        return ERROR_FILE_NOT_FOUND;
    std::string name = valueName ? valueName : "";
    const platform::RegistryValue *value = nullptr;
    // The loop runs to the end, so among names that differ only in case the last in map order
    // wins. A null name looks for the value with the empty name.
    for (const auto &[candidate, stored] : *values)
        if (SameText(candidate, name))
            value = &stored;
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    DWORD size = static_cast<DWORD>(value->data.size());
    // Without a size pointer the call only confirms that the value exists and reports its type.
    if (!dataSize)
        return ERROR_SUCCESS;
    // For 4 bytes of data and a 2-byte buffer, nothing is copied and the size becomes 4, so the
    // caller can retry. A null buffer skips this and just receives the size.
    if (data && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data)
        std::copy(value->data.begin(), value->data.end(), data);
    *dataSize = size;
    return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY key) {
    // The erase count tells whether the handle was open, so closing it twice fails the second
    // time.
    return g_registry.openKeys.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS
                                                                       : ERROR_INVALID_HANDLE;
}
