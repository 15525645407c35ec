// Windows-style file names on the Linux file system.
#include "platform/win32/file_names.h"

#include <standin_files.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A small tree: <root>/tmp/shots/ and <root>/Data/Rock.BMP.
class FileNames : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the directory name, so two tests of this fixture do not
        // share a tree even when they run at the same time.
        root = fs::temp_directory_path() /
               ("bobling_file_names_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that stopped before TearDown can leave its tree behind. A leftover directory such
        // as tmp/SHOTS would change which name a case-insensitive lookup finds.
        fs::remove_all(root);
        fs::create_directories(root / "tmp" / "shots");
        fs::create_directories(root / "Data");
        std::ofstream(root / "Data" / "Rock.BMP") << "x";
    }
    void TearDown() override { fs::remove_all(root); }

    // Joins the strings directly, because fs::path's operator/ would drop the root when the
    // right-hand part starts with a slash, and would do nothing to keep a Windows spelling as it
    // was typed.
    std::string Under(const std::string &windowsPart) const { return root.string() + windowsPart; }

    fs::path root;
};

TEST_F(FileNames, ComponentsMatchIgnoringCaseAndNewNamesKeepTheirCase) {
    struct Case {
        const char *windowsPart;
        const char *expectedPart;
    } cases[] = {
        {"/TMP/SHOTS\\Screen00.bmp", "/tmp/shots/Screen00.bmp"},
        {"\\tmp\\shots\\", "/tmp/shots/"},
        {"/data/rock.bmp", "/Data/Rock.BMP"},
        {"/Data/Rock.BMP", "/Data/Rock.BMP"},
        {"/DATA/NEW/File.txt", "/Data/NEW/File.txt"},
        {"/Missing/DATA/rock.bmp", "/Missing/DATA/rock.bmp"},
        {"/tmp//shots///a.bmp", "/tmp/shots/a.bmp"},
    };
    // "/DATA/NEW/File.txt" shows both rules: DATA takes the stored spelling Data, while NEW
    // matches nothing and is kept with all that follows. In "/Missing/DATA/rock.bmp" the search
    // ends at Missing, so DATA is not matched against the root's Data.
    for (const Case &c : cases)
        EXPECT_EQ(platform::MapFileName(Under(c.windowsPart).c_str()), Under(c.expectedPart))
            << c.windowsPart;
}

TEST_F(FileNames, ExactMatchWinsOverOtherCases) {
    // Needs a case-sensitive file system: SHOTS must become a second directory beside the shots
    // made in SetUp.
    fs::create_directories(root / "tmp" / "SHOTS");
    EXPECT_EQ(platform::MapFileName(Under("/tmp/SHOTS").c_str()), Under("/tmp/SHOTS"));
    EXPECT_EQ(platform::MapFileName(Under("/tmp/shots").c_str()), Under("/tmp/shots"));
    // Several case-insensitive matches: always the same one.
    EXPECT_EQ(platform::MapFileName(Under("/tmp/Shots").c_str()), Under("/tmp/SHOTS"));
}

TEST_F(FileNames, EmptyOrMissingNameMapsToNothing) {
    EXPECT_EQ(platform::MapFileName(nullptr), "");
    EXPECT_EQ(platform::MapFileName(""), "");
    EXPECT_FALSE(DeleteFileA(nullptr));
    EXPECT_EQ(StandinOpenFile(nullptr, "rb"), nullptr);
}

TEST_F(FileNames, OpenAndDeleteGoThroughTheMapping) {
    // Only the directories find a match here, so the file is created in the existing tmp/shots
    // under the name as given.
    FILE *file = StandinOpenFile(Under("/TMP/SHOTS\\Screen01.bmp").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fclose(file);
    EXPECT_TRUE(fs::exists(root / "tmp" / "shots" / "Screen01.bmp"));

    // Now the file exists, so even its differently cased name leads to Screen01.bmp.
    EXPECT_TRUE(DeleteFileA(Under("\\TMP\\Shots\\SCREEN01.BMP").c_str()));
    EXPECT_FALSE(fs::exists(root / "tmp" / "shots" / "Screen01.bmp"));
    EXPECT_FALSE(DeleteFileA(Under("\\TMP\\Shots\\SCREEN01.BMP").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

} // namespace
