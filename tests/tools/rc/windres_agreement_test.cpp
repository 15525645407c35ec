// The table compiled into the program holds exactly the bytes that the
// Windows build's resource compiler puts into its .res file for the same
// script, resource by resource.
#include "platform/win32/resource_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs windres on the resource script, parses the .res file it writes and looks each parsed
// resource up in the table. ReadResFile walks the file entry by entry, with Read32, Read16 and
// ReadKey decoding the header fields. A type or name ends up either as text or, when the text is
// empty, as a numeric id, and AsArgument relies on that to choose the lookup's form.
struct ResResource {
    platform::ResourceKey type, name;
    std::string typeText, nameText;
    std::vector<unsigned char> bytes;
};

// Little-endian. The top byte is cast before its shift because it would otherwise promote to int,
// where 0x80 << 24 reaches the sign bit.
uint32_t Read32(const std::vector<unsigned char> &d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}
uint16_t Read16(const std::vector<unsigned char> &d, size_t at) {
    return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

// A type or name field of a .res header: 0xFFFF and an id, or UTF-16 text.
size_t ReadKey(const std::vector<unsigned char> &d, size_t at, unsigned *id, std::string *text) {
    if (Read16(d, at) == 0xFFFF) {
        *id = Read16(d, at + 2);
        return at + 4;
    }
    for (; Read16(d, at) != 0; at += 2)
        *text += static_cast<char>(Read16(d, at));
    // Steps over the terminating zero as well, so the result is where the next field starts;
    // ReadResFile reads the name from there.
    return at + 2;
}

std::vector<ResResource> ReadResFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(file)),
                                 std::istreambuf_iterator<char>());
    std::vector<ResResource> resources;
    for (size_t at = 0; at + 8 <= d.size();) {
        uint32_t dataSize = Read32(d, at), headerSize = Read32(d, at + 4);
        if (headerSize < 8 || at + headerSize + dataSize > d.size()) {
            ADD_FAILURE() << "malformed .res at " << at;
            break;
        }
        ResResource resource{};
        size_t next = ReadKey(d, at + 8, &resource.type.id, &resource.typeText);
        ReadKey(d, next, &resource.name.id, &resource.nameText);
        resource.bytes.assign(d.begin() + at + headerSize, d.begin() + at + headerSize + dataSize);
        if (dataSize > 0) // the leading empty entry marks a 32-bit .res
            resources.push_back(resource);
        // Entries start on 4-byte boundaries: one ending at 70 is followed by one at 72.
        at = (at + headerSize + dataSize + 3) & ~size_t{3};
    }
    return resources;
}

// The returned pointer may be the string's own storage, so the string must outlive the lookup.
LPCSTR AsArgument(const std::string &text, unsigned id) {
    return text.empty() ? MAKEINTRESOURCEA(id) : text.c_str();
}

TEST(WindresAgreement, EveryResourceHasTheSameBytes) {
#ifndef BOBLING_WINDRES_PATH
    GTEST_SKIP() << "no MinGW-w64 windres on this machine";
#else
    char pattern[] = "/tmp/bobling_windres_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string res = std::string(pattern) + "/bobling.res";
    std::string command =
        std::string(BOBLING_WINDRES_PATH) +
        " -I " BOBLING_RESOURCES_DIR " " BOBLING_RESOURCES_DIR "/bobling.rc -O res -o " + res;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<ResResource> expected = ReadResFile(res);
    std::system(("rm -rf " + std::string(pattern)).c_str());

    ASSERT_FALSE(expected.empty());
    // Catches table entries the .res lacks; the loop below only looks from the .res into the
    // table.
    EXPECT_EQ(platform::CurrentResourceTable().count, expected.size());
    for (const ResResource &resource : expected) {
        SCOPED_TRACE(resource.typeText + "/" + std::to_string(resource.type.id) + " " +
                     resource.nameText + "/" + std::to_string(resource.name.id));
        const platform::ResourceEntry *entry =
            platform::FindResourceEntry(AsArgument(resource.nameText, resource.name.id),
                                        AsArgument(resource.typeText, resource.type.id));
        ASSERT_NE(entry, nullptr);
        // Must stop the test on a mismatch, since std::equal below takes its length from the .res
        // side alone.
        ASSERT_EQ(entry->size, resource.bytes.size());
        EXPECT_TRUE(std::equal(resource.bytes.begin(), resource.bytes.end(), entry->bytes));
    }
#endif
}

} // namespace
