// Run-time loaded libraries: the modules the stand-in provides, each with a
// reference count; the machine profile can make a library or one of its
// functions missing, as on a Windows machine without them.
#include "platform/win32/modules.h"
#include "platform/machine/machine_profile.h"
#include "platform/win32/last_error.h"
#include "platform/win32/test_hooks.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace platform::win32 {
namespace {

// Serves run-time library loading from a fixed table, without touching real library files.
// LoadLibraryA reduces a file name to its base name, checks the machine profile and counts a
// reference; the handle it returns encodes the table index. GetProcAddress and FreeLibrary turn
// that handle back into the entry and accept it only while its count is above zero. The profile is
// consulted at each load and each function lookup, so a change to it takes effect at the next
// call.
struct LibraryEntry {
    const char *name; // lower case, without ".dll"
    ModuleExports (*exports)();
    int references = 0;
};

struct ModuleState {
    LibraryEntry libraries[1] = {{"winmm", &winmm::Exports}};
};
ModuleState g_modules;

// Any non-null value serves as the program's module handle; it is never
// dereferenced.
HMODULE const kProgramModule = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));

std::string LowerCase(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "WINMM.DLL", "winmm" and "C:\Windows\System32\winmm.dll" all name winmm.
std::string LibraryBaseName(const char *fileName) {
    std::string name = LowerCase(fileName);
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // The length test leaves a bare ".dll" as it is instead of reducing it to an empty name.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        name.erase(name.size() - 4);
    return name;
}

// Only the list entries are lowered here, so the wanted name must already be in lower case.
bool ListedInProfile(const std::vector<std::string> &list, const std::string &wanted) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string &entry) { return LowerCase(entry) == wanted; });
}

// Inverse of HandleOfIndex: 0x400001 is index 0. The subtraction is unsigned, so the program's own
// handle and null wrap to huge values that fail the range check in LoadedLibrary.
size_t IndexOfHandle(HMODULE module) {
    return reinterpret_cast<uintptr_t>(module) - reinterpret_cast<uintptr_t>(kProgramModule) - 1;
}

HMODULE HandleOfIndex(size_t index) {
    return reinterpret_cast<HMODULE>(reinterpret_cast<uintptr_t>(kProgramModule) + 1 + index);
}

LibraryEntry *LoadedLibrary(HMODULE module) {
    size_t index = IndexOfHandle(module);
    if (index >= std::size(g_modules.libraries) || g_modules.libraries[index].references == 0)
        return nullptr;
    return &g_modules.libraries[index];
}

} // namespace

// Handles given out earlier stop resolving until the library is loaded again, which yields the
// same handle value.
void ResetModules() {
    for (LibraryEntry &library : g_modules.libraries)
        library.references = 0;
}

} // namespace platform::win32

using namespace platform::win32;

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (!moduleName)
        return kProgramModule;
    std::string base = LibraryBaseName(moduleName);
    // Finds only libraries that are loaded now and adds no reference, so the caller has nothing to
    // free.
    for (size_t i = 0; i < std::size(g_modules.libraries); ++i)
        if (base == g_modules.libraries[i].name && g_modules.libraries[i].references > 0)
            return HandleOfIndex(i);
    SetLastErrorCode(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
    if (!fileName) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string base = LibraryBaseName(fileName);
    const auto &missing = platform::CurrentProfile().missingModules;
    for (size_t i = 0; i < std::size(g_modules.libraries); ++i) {
        LibraryEntry &library = g_modules.libraries[i];
        if (base != library.name)
            continue;
        // The profile may list the library with or without its extension. A hit leaves the loop
        // and reports the same error as an unknown library, with the count untouched.
        if (ListedInProfile(missing, base) || ListedInProfile(missing, base + ".dll"))
            break;
        ++library.references;
        return HandleOfIndex(i);
    }
    SetLastErrorCode(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    LibraryEntry *library = LoadedLibrary(module);
    // Lookups by ordinal are not offered by any module of the stand-in.
    if (!library || !procName || IS_INTRESOURCE(procName)) {
        SetLastErrorCode(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    std::string qualified = std::string(library->name) + ".dll!" + procName;
    // Profile entries have the form "winmm.dll!name" and match in any case, whereas the export
    // search below is case-sensitive.
    if (ListedInProfile(platform::CurrentProfile().missingProcedures, LowerCase(qualified))) {
        SetLastErrorCode(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    platform::ModuleExports exports = library->exports();
    for (size_t i = 0; i < exports.count; ++i)
        if (strcmp(exports.entries[i].name, procName) == 0)
            return exports.entries[i].address;
    SetLastErrorCode(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    LibraryEntry *library = LoadedLibrary(module);
    if (!library) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Cannot go below zero, because LoadedLibrary rejects an entry with no references. After two
    // loads the handle survives the first call and is refused after the second.
    --library->references;
    return TRUE;
}
