// Screen capture: the BMP layout byte for byte for each surface depth, the
// numbering of the files and every failure leaving no file behind.
#include "framework/window/capture.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/pixel_formats.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using test_support::PalettizedFormat;
using test_support::RgbFormat;

// The fixture owns a temporary directory, a DirectDraw object and the surface in
// ShellState.backBuffer. A test fills the surface with UseSurface, passes D3DFEScreenCapture a
// path prefix inside the directory, then inspects the result through Read, Exists or Files.
class CaptureTest : public FrameworkTest {
protected:
    // Table cases call SetUp again: what the previous case made goes first.
    void SetUp() override {
        // Clean has to run before the members are assigned again, or the old surface, DirectDraw
        // object and directory would be left behind. On the first call the directory is empty and
        // directDraw_ is null, so those steps are skipped.
        Clean();
        FrameworkTest::SetUp();
        // mkdtemp replaces the six X's in place, so this must be a writable array, and directory_
        // is copied from it afterwards.
        char pattern[] = "/tmp/capture_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        ASSERT_EQ(DirectDrawCreateEx(NULL, (void **)&directDraw_, IID_IDirectDraw7, NULL), DD_OK);
        ASSERT_EQ(directDraw_->SetCooperativeLevel(NULL, DDSCL_NORMAL), DD_OK);
    }
    void TearDown() override {
        Clean();
        FrameworkTest::TearDown();
    }
    void Clean() {
        // The surface goes before the DirectDraw object that created it. Both pointers are nulled,
        // so a second Clean, as in TearDown after a table case, releases nothing twice.
        if (ShellState.backBuffer)
            ShellState.backBuffer->Release();
        ShellState.backBuffer = nullptr;
        if (directDraw_)
            directDraw_->Release();
        directDraw_ = nullptr;
        // Skips the removal when no directory was made or it has already been removed.
        if (!directory_.empty()) {
            std::string command = "rm -rf '" + directory_ + "'";
            EXPECT_EQ(system(command.c_str()), 0);
        }
        directory_.clear();
    }

    // An off-screen render target of the given format whose rows are `rows`
    // (top row first, each the surface's bytes without pitch padding).
    void UseSurface(DWORD width, DWORD height, const DDPIXELFORMAT &format,
                    const std::vector<std::vector<BYTE>> &rows) {
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddpfPixelFormat = format;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        ASSERT_EQ(directDraw_->CreateSurface(&desc, &ShellState.backBuffer, NULL), DD_OK);
        // Lock reuses desc and fills in the address and pitch of the surface, which the copy below
        // depends on.
        ASSERT_EQ(ShellState.backBuffer->Lock(NULL, &desc, DDLOCK_WAIT, NULL), DD_OK);
        // Rows are copied one at a time because lPitch may be larger than the row's own bytes.
        // With an empty list nothing is copied, which suits tests that don't look at the pixels.
        for (size_t y = 0; y < rows.size(); y++)
            memcpy((BYTE *)desc.lpSurface + y * desc.lPitch, rows[y].data(), rows[y].size());
        ASSERT_EQ(ShellState.backBuffer->Unlock(NULL), DD_OK);
        ShellState.bufferingMode = 2;
    }

    // The prefix as the option parser hands it over: upper case, ending in a backslash.
    std::string WindowsPrefix() const {
        // A directory /tmp/capture_testaB becomes /TMP/CAPTURE_TESTAB\, which on a case-sensitive
        // file system is not the real path. A capture through this prefix therefore has to resolve
        // both the case and the backslash.
        std::string prefix = directory_;
        std::transform(prefix.begin(), prefix.end(), prefix.begin(), ::toupper);
        return prefix + "\\";
    }
    std::string PathOf(const std::string &name) const { return directory_ + "/" + name; }
    // A file that can't be opened gives an empty vector, so callers check the size before they
    // index or slice.
    std::vector<BYTE> Read(const std::string &name) const {
        std::ifstream file(PathOf(name), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(file), {});
    }
    bool Exists(const std::string &name) const { return access(PathOf(name).c_str(), F_OK) == 0; }
    // Makes a one-byte placeholder, or cuts an existing file down to one byte. Real captures are
    // larger than 54 bytes, so the size tells the two apart. Touch(7) makes Screen07.bmp.
    void Touch(int number) const {
        char name[32];
        snprintf(name, sizeof(name), "Screen%02d.bmp", number);
        std::ofstream(PathOf(name)) << "x";
    }
    std::vector<std::string> Files() const {
        std::string command = "ls '" + directory_ + "'";
        std::vector<std::string> names;
        FILE *pipe = popen(command.c_str(), "r");
        char line[256];
        while (pipe && fgets(line, sizeof(line), pipe)) {
            // fgets keeps the newline that ends each name, so it is taken off again.
            names.push_back(line);
            names.back().pop_back();
        }
        if (pipe)
            pclose(pipe);
        return names;
    }

    // Holds no trailing separator; callers add the one they want to test.
    std::string directory_;
    IDirectDraw7 *directDraw_ = nullptr;
};

// Appends the low `bytes` bytes of value, lowest first: 54 in four bytes becomes 36 00 00 00 in
// hex.
void PutLE(std::vector<BYTE> &out, DWORD value, int bytes) {
    for (int i = 0; i < bytes; i++)
        out.push_back((BYTE)(value >> (8 * i)));
}

// The two headers for a W x H picture.
std::vector<BYTE> Headers(DWORD width, DWORD height) {
    // A row takes three bytes per pixel, rounded up to a multiple of four. Width 3 gives 9,
    // rounded to 12, so two rows take 24 bytes.
    DWORD size = ((3 * width + 3) & ~3u) * height;
    std::vector<BYTE> out = {'B', 'M'};
    PutLE(out, 54 + size, 4);
    PutLE(out, 0, 4);
    // The pixels start after a 14-byte file header and a 40-byte info header, 54 bytes together.
    PutLE(out, 54, 4);
    PutLE(out, 40, 4);
    PutLE(out, width, 4);
    // A positive height means the rows are stored bottom-up.
    PutLE(out, height, 4);
    PutLE(out, 1, 2);
    // The file has 24 bits per pixel whatever the depth of the surface.
    PutLE(out, 24, 2);
    PutLE(out, 0, 4);
    PutLE(out, size, 4);
    out.insert(out.end(), 16, 0); // pixels per metre, colours used and important
    return out;
}

TEST_F(CaptureTest, EachDepthIsWrittenBottomRowFirstAsBlueGreenRed) {
    struct Case {
        const char *name;
        DDPIXELFORMAT format;
        DWORD width;
        std::vector<std::vector<BYTE>> rows; // top first
        // Channels are shifted up to eight bits without filling the low bits. The 5-6-5 bytes 21
        // 08 form 0x0821, where every channel is 1, giving blue 8, green 4, red 8; 0xFFFF gives F8
        // FC F8. A 32-bit pixel drops its fourth byte.
        std::vector<BYTE> pixels;            // file order: bottom row first, padded
    } cases[] = {
        // 5-6-5: 0xFFFF, pure red, pure green, pure blue, a width of 3 with three padding bytes.
        {"565",
         RgbFormat(16, 0xF800, 0x07E0, 0x001F),
         3,
         {{0xFF, 0xFF, 0x00, 0xF8, 0x00, 0x00}, {0xE0, 0x07, 0x1F, 0x00, 0x21, 0x08}},
         {0x00, 0xFC, 0x00, 0xF8, 0x00, 0x00, 0x08, 0x04, 0x08, 0, 0, 0,
          0xF8, 0xFC, 0xF8, 0x00, 0x00, 0xF8, 0x00, 0x00, 0x00, 0, 0, 0}},
        {"555",
         RgbFormat(16, 0x7C00, 0x03E0, 0x001F),
         2,
         {{0xFF, 0x7F, 0x00, 0x7C}, {0xE0, 0x03, 0x1F, 0x00}},
         {0x00, 0xF8, 0x00, 0xF8, 0x00, 0x00, 0, 0, 0xF8, 0xF8, 0xF8, 0x00, 0x00, 0xF8, 0, 0}},
        {"24-bit",
         RgbFormat(24, 0xFF0000, 0x00FF00, 0x0000FF),
         1,
         {{0x11, 0x22, 0x33}, {0x44, 0x55, 0x66}},
         {0x44, 0x55, 0x66, 0, 0x11, 0x22, 0x33, 0}},
        {"32-bit",
         RgbFormat(32, 0xFF0000, 0x00FF00, 0x0000FF),
         2,
         {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}},
         {9, 10, 11, 13, 14, 15, 0, 0, 1, 2, 3, 5, 6, 7, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new, empty directory for the case, so the capture gets number 00 again.
        SetUp();
        UseSurface(c.width, 2, c.format, c.rows);
        ASSERT_EQ(D3DFEScreenCapture(WindowsPrefix().c_str()), 1) << Log();
        std::vector<BYTE> expected = Headers(c.width, 2);
        std::vector<BYTE> file = Read("Screen00.bmp");
        // Slicing at byte 54 below needs at least that many bytes.
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(std::vector<BYTE>(file.begin(), file.begin() + 54),
                  std::vector<BYTE>(expected.begin(), expected.begin() + 54));
        EXPECT_EQ(std::vector<BYTE>(file.begin() + 54, file.end()), c.pixels);
        // The log shows the prefix as it was passed in, although the file was found under the
        // directory's real name.
        EXPECT_TRUE(Logged("Kalvex : Saving " + WindowsPrefix() + "Screen00.bmp\n"));
        EXPECT_TRUE(Logged("Kalvex : Screen capture successful\n"));
        EXPECT_EQ(ShellState.notReady, 0);
    }
}

// 641 pixels take 1923 bytes, so a row is padded by one byte to 1924.
TEST_F(CaptureTest, WideOddRowsArePaddedToFourBytes) {
    std::vector<std::vector<BYTE>> rows(3, std::vector<BYTE>(641 * 4, 0x80));
    UseSurface(641, 3, RgbFormat(32, 0xFF0000, 0x00FF00, 0x0000FF), rows);
    ASSERT_EQ(D3DFEScreenCapture((directory_ + "/").c_str()), 1);
    std::vector<BYTE> file = Read("Screen00.bmp");
    ASSERT_EQ(file.size(), 54u + 1924u * 3u);
    // Byte 1922 is the last colour byte of the first stored row, and 1923 is its padding, which
    // must be zero rather than left-over data.
    EXPECT_EQ(file[54 + 1922], 0x80);
    EXPECT_EQ(file[54 + 1923], 0x00);
}

TEST_F(CaptureTest, NumberingTakesTheFirstGapAndOverwritesAfter99) {
    UseSurface(2, 2, RgbFormat(16, 0xF800, 0x07E0, 0x001F), {});
    std::string prefix = directory_ + "/";
    // The gap at 3 is filled first, then 5 follows as 4 is taken. After 01 is deleted it is used
    // again, so the search starts from 0 for each capture.
    for (int n : {0, 1, 2, 4})
        Touch(n);
    ASSERT_EQ(D3DFEScreenCapture(prefix.c_str()), 1);
    EXPECT_GT(Read("Screen03.bmp").size(), 54u);
    ASSERT_EQ(D3DFEScreenCapture(prefix.c_str()), 1);
    EXPECT_TRUE(Exists("Screen05.bmp"));
    unlink(PathOf("Screen01.bmp").c_str());
    ASSERT_EQ(D3DFEScreenCapture(prefix.c_str()), 1);
    EXPECT_GT(Read("Screen01.bmp").size(), 54u);
    EXPECT_FALSE(Logged("Overwriting"));

    // Files 00 to 98 now exist, the earlier captures cut to one byte. The next capture replaces 00
    // and doesn't create 99, so 98 is the highest number in use.
    for (int n = 0; n < 99; n++)
        Touch(n);
    ASSERT_EQ(D3DFEScreenCapture(prefix.c_str()), 1);
    EXPECT_TRUE(Logged("Kalvex *WARNING* : Overwriting Screen00.bmp\n"));
    // Two pixels take 6 bytes, padded to 8, so the file has 54 + 16 = 70 bytes.
    EXPECT_EQ(Read("Screen00.bmp").size(), 54u + 8u * 2u);
    EXPECT_FALSE(Exists("Screen99.bmp"));
}

TEST_F(CaptureTest, FailuresWarnAndLeaveNoFile) {
    struct Case {
        const char *name;
        DDPIXELFORMAT format;
        const char *failingOperation;
        bool missingDirectory;
        std::string warning;
    } cases[] = {
        {"8-bit surface", PalettizedFormat(), nullptr, false,
         "Kalvex *WARNING* : Don't support screen capture for 8-bit surfaces.\n"},
        {"description", RgbFormat(16, 0xF800, 0x07E0, 0x001F),
         "IDirectDrawSurface7::GetSurfaceDesc", false,
         "Kalvex *WARNING* : GetSurfaceDesc() failed in D3DFEScreenCapture()\n"},
        {"lock", RgbFormat(16, 0xF800, 0x07E0, 0x001F), "IDirectDrawSurface7::Lock", false,
         "Kalvex *WARNING* : Lock() failed in D3DFEScreenCapture().\n"},
        {"missing directory", RgbFormat(16, 0xF800, 0x07E0, 0x001F), nullptr, true,
         "Kalvex *WARNING* : Unable to write "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        UseSurface(4, 2, c.format, {});
        // The rule is installed after UseSurface, which locks the surface itself and would
        // otherwise hit the injected Lock failure.
        if (c.failingOperation) {
            // Starts from the current profile, so the machine differs by the added rule alone.
            platform::MachineProfile machine = platform::CurrentProfile();
            platform::FailureRule rule;
            rule.operation = c.failingOperation;
            machine.failures.push_back(rule);
            platform::test::UseProfile(machine);
        }
        std::string prefix = directory_ + (c.missingDirectory ? "/missing/" : "/");
        EXPECT_EQ(D3DFEScreenCapture(prefix.c_str()), 0);
        EXPECT_TRUE(Logged(c.warning)) << Log();
        EXPECT_FALSE(Logged("Kalvex : Screen capture successful\n"));
        // For the missing directory this also shows that the capture didn't create it.
        EXPECT_TRUE(Files().empty());
        EXPECT_EQ(ShellState.notReady, 0);
    }
}

// A disk that fills up part-way through the pixel rows.
TEST_F(CaptureTest, WriteFailingPartWayDeletesTheHalfWrittenFile) {
    // The full picture would take 54 + 64 * 192 = 12342 bytes, well over the limit of 4096 set
    // below, so writing stops after the headers and about 21 rows.
    std::vector<std::vector<BYTE>> rows(64, std::vector<BYTE>(64 * 4, 0x40));
    UseSurface(64, 64, RgbFormat(32, 0xFF0000, 0x00FF00, 0x0000FF), rows);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // Lowering the soft limit alone lets the process raise it again afterwards.
    limited.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that the capture can handle.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    int result = D3DFEScreenCapture((directory_ + "/").c_str());
    // The limit covers the whole process and the commands it starts, so it is lifted before
    // anything is checked or logged.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_EQ(result, 0);
    std::string name = directory_ + "/Screen00.bmp";
    EXPECT_TRUE(Logged("Kalvex *WARNING* : Error in writing " + name + ".\n")) << Log();
    EXPECT_TRUE(Files().empty());
}

TEST_F(CaptureTest, FileExistsOnlyForReadableFiles) {
    Touch(7);
    EXPECT_EQ(D3DFEFileExists(PathOf("Screen07.bmp").c_str()), 1);
    // The whole path is in the wrong case with a backslash before the name, and must still find
    // Screen07.bmp.
    EXPECT_EQ(D3DFEFileExists((WindowsPrefix() + "SCREEN07.BMP").c_str()), 1);
    EXPECT_EQ(D3DFEFileExists(PathOf("Screen08.bmp").c_str()), 0);
}

} // namespace
