// bobling_rc: compiles a resource script into a C++ resource table.
//
//   bobling_rc SCRIPT.rc -o TABLE.cpp [-d DEPFILE] [-f FUNCTION]
//
// -d writes the make-style list of the files read; -f makes the table the
// result of `platform::ResourceTable FUNCTION()` instead of registering it.
//
// A fault in the script is reported as "file:line: message" on stderr with
// exit code 1; nothing is written then.
#include "script_parser.h"
#include "table_writer.h"
#include "tokens.h"

#include <cstdio>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: bobling_rc SCRIPT.rc -o TABLE.cpp [-d DEPFILE] [-f FUNCTION]\n");
    return 2;
}

std::string DirectoryOf(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

int main(int argc, char **argv) {
    std::string script, output, depfile, tableFunction;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (arg == "-d" && i + 1 < argc)
            depfile = argv[++i];
        else if (arg == "-f" && i + 1 < argc)
            tableFunction = argv[++i];
        else if (script.empty() && !arg.empty() && arg[0] != '-')
            script = arg;
        else
            return Usage();
    }
    if (script.empty() || output.empty())
        return Usage();

    rc::Preprocessor preprocessor;
    rc::CompiledScript compiled;
    try {
        std::vector<rc::Token> tokens = preprocessor.Run(script);
        compiled = rc::ParseScript(tokens, DirectoryOf(script));
    } catch (const rc::ScriptError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    std::vector<std::string> inputs = preprocessor.FilesRead();
    inputs.insert(inputs.end(), compiled.assetFiles.begin(), compiled.assetFiles.end());
    if (!rc::WriteFileAtomically(
            output,
            rc::TableSource(compiled, script.substr(DirectoryOf(script).size()), tableFunction))) {
        std::fprintf(stderr, "%s: cannot write %s\n", script.c_str(), output.c_str());
        return 1;
    }
    if (!depfile.empty() && !rc::WriteFileAtomically(depfile, rc::DependencyFile(output, inputs))) {
        std::fprintf(stderr, "%s: cannot write %s\n", script.c_str(), depfile.c_str());
        return 1;
    }
    return 0;
}
