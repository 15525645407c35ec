// Resource scripts: the input is a script (with a small include beside it)
// compiled into a table, as the build's resource compiler does. A fault is
// reported as a script error; anything else escaping is a finding.
#include "tools/rc/script_parser.h"
#include "tools/rc/table_writer.h"
#include "tools/rc/tokens.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A directory of its own, holding the script, an include and two assets.
const std::string &WorkDirectory() {
    static const std::string directory = [] {
        char pattern[] = "/tmp/bobling_rc_fuzz_XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        std::string made = pattern;
        std::ofstream(made + "/ids.h") << "#define IDM_FILE 100\n#define IDI_MAIN 1\n";
        std::ofstream(made + "/asset.bin") << "BM0123456789";
        std::ofstream(made + "/sound.wav") << "RIFF\x04\0\0\0WAVE";
        return made;
    }();
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string script = WorkDirectory() + "/fuzz.rc";
    std::ofstream(script, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    rc::Preprocessor preprocessor;
    try {
        std::vector<rc::Token> tokens = preprocessor.Run(script);
        rc::CompiledScript compiled = rc::ParseScript(tokens, WorkDirectory() + "/");
        rc::TableSource(compiled, "fuzz.rc", "");
    } catch (const rc::ScriptError &) {
    }
    return 0;
}
