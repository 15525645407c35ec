// Broken scripts stop the build: the compiler exits nonzero, names the file
// and line of the fault and writes no table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace std::string_literals;

// The script is a std::string because one case holds a NUL, which a plain C string would end at.
// The line counts from 1 within faultyFile.
struct Case {
    const char *name;
    std::string script;
    int line;
    const char *message;
    const char *faultyFile = "broken.rc"; // where the fault is reported
};

// GoogleTest finds this by argument lookup and prints the case's name when a test fails, in place
// of a dump of the struct's bytes.
void PrintTo(const Case &c, std::ostream *out) {
    *out << c.name;
}

const Case kCases[] = {
    {"UnknownStatement", "#include <windows.h>\nD1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n", 2,
     "DIALOG is not supported"},
    {"UnknownMenuKeyword", "M MENU\nBEGIN\n  MENUITME \"&Open\", 1\nEND\n", 3,
     "expected MENUITEM, POPUP or END, found 'MENUITME'"},
    {"UnknownMenuOption", "M MENU\nBEGIN\n  MENUITEM \"&Open\", 1, GREYED\nEND\n", 3,
     "unknown menu option 'GREYED'"},
    {"MissingEnd", "M MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n    MENUITEM \"&Open\", 1\nEND\n", 6,
     "missing END of 'M'"},
    {"MissingBegin", "A ACCELERATORS\n  \"a\", 1\nEND\n", 2, "expected BEGIN"},
    {"MissingFile", "// icon\nI ICON \"no_such.ico\"\n", 2, "cannot open"},
    {"FileThatIsADirectory", "BMP_ROCK BITMAP \".\"\n", 1, "is not a regular file"},
    {"FileThatNeverEnds", "\nS SOUND \"/dev/zero\"\n", 2, "is not a regular file"},
    {"NameWithANul", "B BITMAP \".\0/broken.rc\"\n"s, 1, "holds a NUL"},
    {"IncludeOfADirectory", "#include \".\"\n", 1, "is not a regular file"},
    {"FileThatIsNoIcon", "I ICON \"broken.rc\"\n", 1, "not an icon file"},
    {"MissingInclude", "\n\n#include \"no_such.h\"\n", 3, "cannot open"},
    {"TwoCharacterKey", "A ACCELERATORS\nBEGIN\n  \"ab\", 1\nEND\n", 3, "bad accelerator key"},
    {"CaretWithVirtualKey", "A ACCELERATORS\nBEGIN\n  \"^A\", 1, VIRTKEY\nEND\n", 3,
     "bad accelerator key"},
    {"ControlWithoutVirtualKey", "A ACCELERATORS\nBEGIN\n  \"a\", 1, CONTROL\nEND\n", 3,
     "SHIFT and CONTROL need VIRTKEY"},
    {"UnknownAcceleratorOption", "A ACCELERATORS\nBEGIN\n  \"a\", 1, VIRTKEY, CTRL\nEND\n", 3,
     "unknown accelerator option 'CTRL'"},
    {"UndefinedKeyName", "A ACCELERATORS\nBEGIN\n  VK_F1, 1, VIRTKEY\nEND\n", 3,
     "expected a number, found 'VK_F1'"},
    {"MissingCommandId", "A ACCELERATORS\nBEGIN\n  \"a\"\nEND\n", 4, "expected ','"},
    {"UnknownEscape", "STRINGTABLE\nBEGIN\n  1 \"a\\qb\"\nEND\n", 3, "unknown escape \\q"},
    {"UnterminatedString", "STRINGTABLE\nBEGIN\n  1 \"abc\nEND\n", 3, "unterminated string"},
    {"StringDefinedTwice", "STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", 4,
     "string 1 defined twice"},
    {"ResourceDefinedTwice", "M MENU { MENUITEM \"a\", 1 }\nM MENU { MENUITEM \"b\", 2 }\n", 2,
     "defined twice"},
    {"IdOutOfRange", "M MENU { MENUITEM \"a\", 70000 }\n", 1, "outside 0..65535"},
    {"UnterminatedComment", "/* no end\n\nM MENU { MENUITEM \"a\", 1 }\n", 1,
     "unterminated comment"},
    {"MissingEndif", "#ifdef X\n", 1, "missing #endif"},
    {"FaultInsideAnInclude", "#include \"ids.h\"\n", 2, "unsupported directive #if", "ids.h"},
};

// Each test works in a new directory of its own, so a table left by one case cannot be taken for
// the output of another.
class BrokenScript : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/bobling_rc_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the compiler starts. A NUL in the text is written like other characters.
    void Write(const std::string &name, const std::string &text) {
        std::ofstream(dir_ + "/" + name) << text;
    }
    // A file that cannot be opened reads as an empty string.
    std::string Read(const std::string &name) {
        std::ifstream file(dir_ + "/" + name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Runs the compiler through the shell and returns its exit code. Its messages go to stderr.txt
    // for the test to read. A crash does not pass for the expected 1: it gives -1, or the shell's
    // own code of 128 plus the signal.
    int Compile() {
        std::string command = std::string(BOBLING_RC_PATH) + " '" + dir_ + "/broken.rc' -o '" +
                              dir_ + "/table.cpp' 2>'" + dir_ + "/stderr.txt'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Exists(const std::string &name) {
        struct stat info;
        return stat((dir_ + "/" + name).c_str(), &info) == 0;
    }

    std::string dir_;
};

// Every script is expected to fail in the same way: exit code 1, a message that starts with path
// and line, and no output.
TEST_P(BrokenScript, FailsWithFileAndLine) {
    const Case &c = GetParam();
    Write("broken.rc", c.script);
    Write("ids.h", "#define A 1\n#if A\n#endif\n");
    EXPECT_EQ(Compile(), 1);
    std::string error = Read("stderr.txt");
    std::string where = dir_ + "/" + c.faultyFile + ":" + std::to_string(c.line) + ": ";
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix: the message must begin with the path, the line and a colon.
    EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(Exists("table.cpp"));
    // The temporary name is checked too, so a half-written table would not go unnoticed.
    EXPECT_FALSE(Exists("table.cpp.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenScript, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
