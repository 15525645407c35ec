// The program's resource table and the Win32 functions that find resources
// and strings in it. Every module handle, and the null handle, names the
// program: the stand-in runs one program with one table.
#include "platform/win32/resource_table.h"

#include <cctype>
#include <cstdlib>

namespace platform {
namespace {

// Starts empty, so lookups find nothing until SetResourceTable is called. Only the pointer and
// count are kept here: the caller's entry array must stay in place while it is current, since
// handles are addresses inside it.
ResourceTable g_table{nullptr, 0};

bool SameText(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    // The loop stops at the first terminator in either string, so this is true only when both
    // ended together: "icon" equals "ICON" but not "ICONS".
    return *a == *b;
}

// A name or type argument: MAKEINTRESOURCE ids, "#123" strings and names.
bool Matches(const ResourceKey &key, LPCSTR wanted) {
    // This test has to come first: an integer id is a small number in a pointer's place and must
    // not be read as text.
    if (IS_INTRESOURCE(wanted))
        return !key.text && key.id == static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(wanted));
    if (wanted[0] == '#') {
        char *end = nullptr;
        unsigned long id = std::strtoul(wanted + 1, &end, 10);
        // At least one digit must follow the '#' and nothing may come after the number. "#12"
        // matches id 12, while "#" and "#12x" match no entry.
        return !key.text && end != wanted + 1 && *end == '\0' && key.id == id;
    }
    return key.text && SameText(key.text, wanted);
}

// The entry behind a handle that FindResourceA or LoadResource gave out.
const ResourceEntry *EntryOf(const void *handle) {
    // The handle is only compared by address, never dereferenced, so null or an unrelated pointer
    // ends as null here.
    for (size_t i = 0; i < g_table.count; ++i) {
        if (&g_table.entries[i] == handle)
            return &g_table.entries[i];
    }
    return nullptr;
}

WORD Read16(const unsigned char *bytes) {
    return static_cast<WORD>(bytes[0] | bytes[1] << 8);
}

} // namespace

ResourceTable SetResourceTable(ResourceTable table) {
    ResourceTable previous = g_table;
    g_table = table;
    return previous;
}

ResourceTable CurrentResourceTable() {
    return g_table;
}

const ResourceEntry *FindResourceEntry(LPCSTR name, LPCSTR type) {
    // Id 0 made with MAKEINTRESOURCE is the null pointer too, so it is refused here. When keys
    // repeat, the first entry in table order wins.
    if (!name || !type)
        return nullptr;
    for (size_t i = 0; i < g_table.count; ++i) {
        const ResourceEntry &entry = g_table.entries[i];
        if (Matches(entry.type, type) && Matches(entry.name, name))
            return &entry;
    }
    return nullptr;
}

} // namespace platform

using platform::EntryOf;

HRSRC WINAPI FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
    return reinterpret_cast<HRSRC>(
        const_cast<platform::ResourceEntry *>(platform::FindResourceEntry(name, type)));
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
    // The result is the same entry address that FindResourceA gave; nothing is copied or
    // allocated.
    return const_cast<platform::ResourceEntry *>(EntryOf(resource));
}

LPVOID WINAPI LockResource(HGLOBAL data) {
    const platform::ResourceEntry *entry = EntryOf(data);
    // Points straight at the table's bytes, which belong to the table's owner.
    return entry ? const_cast<unsigned char *>(entry->bytes) : nullptr;
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
    const platform::ResourceEntry *entry = EntryOf(resource);
    return entry ? static_cast<DWORD>(entry->size) : 0;
}

int WINAPI LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int bufferMax) {
    if (!buffer || bufferMax <= 0)
        return 0;
    buffer[0] = '\0';
    // Strings are stored in blocks of 16, numbered from 1. Id 35 lies in block (35 >> 4) + 1 = 3,
    // at index 35 & 15 = 3.
    const platform::ResourceEntry *block =
        platform::FindResourceEntry(MAKEINTRESOURCEA((id >> 4) + 1), RT_STRING);
    // MAKEINTRESOURCEA keeps 16 bits, so without the range test id 0x100000 would give 0x10001, be
    // cut to 1 and read from block 1.
    if (!block || id > 0xFFFF)
        return 0;
    // Walk the block's 16 counted strings to the one asked for.
    size_t at = 0;
    for (UINT index = 0; index <= (id & 15); ++index) {
        if (at + 2 > block->size)
            return 0;
        size_t length = platform::Read16(block->bytes + at);
        at += 2;
        // Compares in units of two bytes against what is left, so a length that runs past the
        // block ends the search before any text is read.
        if (length > (block->size - at) / 2)
            return 0;
        if (index == (id & 15)) {
            int copied = 0;
            // One place is kept for the terminator: with bufferMax 4, "Hello" becomes "Hel" and
            // the answer is 3.
            for (; copied < static_cast<int>(length) && copied < bufferMax - 1; ++copied) {
                WORD unit = platform::Read16(block->bytes + at + 2 * copied);
                buffer[copied] = unit < 256 ? static_cast<char>(unit) : '?';
            }
            buffer[copied] = '\0';
            return copied;
        }
        at += 2 * length;
    }
    return 0;
}
