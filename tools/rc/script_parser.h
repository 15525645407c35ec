// Turns the token stream of a resource script into compiled resources.
#pragma once

#include "resource_formats.h"
#include "tokens.h"

#include <string>
#include <vector>

namespace rc {

// A type or name: an integer id or an (upper-case) string.
struct ResourceKey {
    bool isText = false;
    std::string text;
    unsigned id = 0;
};

struct CompiledResource {
    ResourceKey type;
    ResourceKey name;
    Bytes bytes;
};

struct CompiledScript {
    std::vector<CompiledResource> resources;
    std::vector<std::string> assetFiles; // files named by the script, in order
};

// Compiles the tokens; asset file names are relative to scriptDir. Throws
// ScriptError at the first fault.
CompiledScript ParseScript(const std::vector<Token> &tokens, const std::string &scriptDir);

} // namespace rc
