// Machine profiles: reading the JSON file and injecting failures.
#include "platform/machine/machine_profile.h"
#include "platform/testing/test_api.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Checks that a JSON machine profile is turned into a MachineProfile, that bad or oversized input
// is refused with a readable error, and that failure rules fire on the right calls. The fixture
// gives a test its own temporary file: a test writes text to it, loads it, then inspects the
// profile or the error string. The size tests call the loader directly on paths of their own. The
// failure rule test uses no file: it builds a profile in memory, installs it and counts the
// results of successive calls.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the file name, so tests of this fixture running at the same
        // time in separate processes do not overwrite each other's file.
        path = fs::temp_directory_path() /
               (std::string("bobling_profile_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    }
    // Removing a path that does not exist is no error, so a test may end without having left a
    // file.
    void TearDown() override { fs::remove(path); }

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a following Load reads it. Opening it also truncates what an earlier call wrote.
    void Write(const std::string &text) { std::ofstream(path) << text; }
    bool Load(platform::MachineProfile *profile, std::string *error) {
        return platform::LoadProfileFile(path.string(), profile, error);
    }

    fs::path path;
};

TEST_F(ProfileFile, ReadsEverySection) {
    // In the raw string the doubled backslashes reach the file as they stand, and the JSON parser
    // turns each pair into one. The registry key is therefore looked up below with single
    // backslashes.
    Write(R"({
        "desktopWidth": 800, "desktopHeight": 600, "desktopBpp": 16,
        "windowsMajor": 4, "windowsMinor": 0, "windowsPlatform": 1,
        "servicePackText": "Service Pack 3",
        "windowCreationFails": true,
        "fixedClockMilliseconds": 5000,
        "registry": {
            "System\\CurrentControlSet\\Control\\Windows": {
                "CSDVersion": {"type": 4, "data": 768},
                "Raw": {"type": 3, "data": [1, 2, 3]},
                "Name": {"type": 1, "data": "ab"}
            }
        },
        "drivers": [{
            "name": "display", "description": "Primary Display Driver",
            "canRenderWindowed": false, "videoMemory": "0x400000",
            "modesGiven": true, "modes": [{"width": 640, "height": 480, "bpp": 16}],
            "devicesGiven": true,
            "devices": [{
                "name": "Direct3D HAL", "hardware": true, "renderer": "opengl",
                "guid": "{84E63dE0-46AA-11CF-816F-0000C020156E}",
                "zBufferFormatsGiven": true,
                "zBufferFormats": [{"dwFlags": "0x400", "dwZBufferBitDepth": 16,
                                    "dwZBitMask": "0xFFFF"}]
            }]
        }],
        "sound": {"audioDevice": false},
        "failures": [{"operation": "IDirectDraw7::CreateSurface", "when": "zbuffer",
                      "result": "0x887601E0", "skip": 1, "count": 2}],
        "missingModules": ["winmm.dll"],
        "missingProcedures": ["winmm.dll!mmioDescend"]
    })");
    platform::MachineProfile profile;
    std::string error;
    ASSERT_TRUE(Load(&profile, &error)) << error;
    EXPECT_EQ(profile.desktopWidth, 800);
    EXPECT_EQ(profile.desktopBpp, 16);
    EXPECT_EQ(profile.windowsMajor, 4u);
    EXPECT_EQ(profile.windowsPlatform, 1u);
    EXPECT_EQ(profile.windowsBuild, 19045u); // absent: the default
    EXPECT_EQ(profile.servicePackText, "Service Pack 3");
    EXPECT_TRUE(profile.windowCreationFails);
    EXPECT_EQ(profile.fixedClockMilliseconds, 5000u);

    const auto &values = profile.registry.at("System\\CurrentControlSet\\Control\\Windows");
    // A number of type 4 (REG_DWORD) is stored as four bytes, lowest first: 768 is 0x00000300,
    // giving 00 03 00 00.
    EXPECT_EQ(values.at("CSDVersion").data, (std::vector<BYTE>{0x00, 0x03, 0x00, 0x00}));
    EXPECT_EQ(values.at("Raw").data, (std::vector<BYTE>{1, 2, 3}));
    // A string of type 1 (REG_SZ) gains its terminating zero on loading, so two letters become
    // three bytes.
    EXPECT_EQ(values.at("Name").data, (std::vector<BYTE>{'a', 'b', 0}));

    ASSERT_EQ(profile.drivers.size(), 1u);
    const platform::DriverProfile &driver = profile.drivers[0];
    EXPECT_FALSE(driver.canRenderWindowed);
    EXPECT_TRUE(driver.flipNoVsync); // absent: the default
    // Written in the file as a hexadecimal string, since JSON has no hexadecimal numbers; plain
    // numbers are accepted for such fields too, as the mode's width shows.
    EXPECT_EQ(driver.videoMemory, 0x400000u);
    ASSERT_EQ(driver.modes.size(), 1u);
    EXPECT_EQ(driver.modes[0].bpp, 16u);
    ASSERT_EQ(driver.devices.size(), 1u);
    const platform::DeviceProfile &device = driver.devices[0];
    EXPECT_EQ(device.guid.Data1, 0x84E63DE0u);
    EXPECT_EQ(device.guid.Data2, 0x46AA);
    // Data4 holds the last two groups of the GUID text in reading order: 816F gives bytes 0 and 1,
    // 0000C020156E bytes 2 to 7, so the last byte is 6E.
    EXPECT_EQ(device.guid.Data4[0], 0x81);
    EXPECT_EQ(device.guid.Data4[7], 0x6E);
    EXPECT_EQ(device.renderer, platform::DeviceRenderer::OpenGL);
    ASSERT_EQ(device.zBufferFormats.size(), 1u);
    // The file gives no dwSize; the loader fills it in.
    EXPECT_EQ(device.zBufferFormats[0].dwSize, sizeof(DDPIXELFORMAT));
    EXPECT_EQ(device.zBufferFormats[0].dwZBitMask, 0xFFFFu);

    EXPECT_FALSE(profile.sound.audioDevice);
    ASSERT_EQ(profile.failures.size(), 1u);
    EXPECT_EQ(profile.failures[0].result, static_cast<HRESULT>(0x887601E0));
    EXPECT_EQ(profile.missingProcedures, std::vector<std::string>{"winmm.dll!mmioDescend"});
}

// The numeric rows sit just past a limit where a plain conversion would give a plausible wrong
// value: 4294967296 cut to 32 bits is 0, 256 cut to a byte is 0, and -1 as a DWORD is 0xFFFFFFFF.
TEST_F(ProfileFile, BadFilesFailWithOneClearLine) {
    struct Case {
        const char *name;
        const char *text; // null: no file at all
        // A part of the error text that must appear, not the whole message.
        const char *mentions;
    } cases[] = {
        {"missing file", nullptr, "cannot open"},
        {"malformed JSON", "{\"desktopWidth\": 800,", "not a valid machine profile"},
        {"not an object", "[1, 2]", "must be a JSON object"},
        {"wrong type", "{\"desktopWidth\": \"wide\"}", "not a valid machine profile"},
        {"bad GUID", "{\"drivers\": [{\"devices\": [{\"guid\": \"{1234}\"}]}]}", "is not a GUID"},
        {"bad hex", "{\"drivers\": [{\"videoMemory\": \"0xZZ\"}]}", "is not a number"},
        {"unknown renderer", "{\"drivers\": [{\"devices\": [{\"renderer\": \"gpu\"}]}]}",
         "\"gpu\" is neither"},
        // What the file wrote is quoted in the message, a line feed escaped.
        {"hex with a line feed", "{\"drivers\": [{\"videoMemory\": \"0x1\\n2\"}]}",
         "\"0x1\\n2\" is not a number"},
        {"GUID with a line feed", "{\"drivers\": [{\"devices\": [{\"guid\": \"{1\\n}\"}]}]}",
         "\"{1\\n}\" is not a GUID"},
        // Numbers beyond their field's type are refused, never converted.
        {"huge int", "{\"desktopWidth\": 1e20}", "out of range"},
        {"int beyond int", "{\"desktopHeight\": 2147483648}", "out of range"},
        {"fraction", "{\"desktopBpp\": 16.5}", "out of range"},
        {"negative DWORD", "{\"drivers\": [{\"videoMemory\": -1}]}", "out of range"},
        {"DWORD beyond 32 bits", "{\"drivers\": [{\"modes\": [{\"width\": 4294967296}]}]}",
         "out of range"},
        {"hex beyond 32 bits", "{\"windowsMajor\": \"0x100000000\"}", "out of range"},
        {"byte beyond 255", "{\"registry\": {\"K\": {\"V\": {\"data\": [1, 256]}}}}",
         "out of range"},
        {"negative desktop", "{\"desktopWidth\": -640}", "must not be negative"},
        {"result beyond 32 bits", "{\"failures\": [{\"result\": 4294967296}]}", "out of range"},
    };
    for (const Case &c : cases) {
        // Keeps a row without text from finding the file of the row before it, wherever it stands
        // in the table.
        fs::remove(path);
        if (c.text)
            Write(c.text);
        platform::MachineProfile profile;
        // A marker value that no row writes, so a partly applied profile would show in the last
        // check of the loop.
        profile.desktopWidth = 123;
        std::string error;
        EXPECT_FALSE(Load(&profile, &error)) << c.name;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
        // Matters most for the rows whose JSON holds an escaped line feed: parsing makes it a real
        // one, and the message must escape it again to stay on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        EXPECT_EQ(profile.desktopWidth, 123) << c.name << ": untouched on failure";
    }
}

// Both numbers are the same 32 bits: 2289434849 is 0x887600E1 read as unsigned, and subtracting
// 4294967296 gives -2005532447, the signed reading.
TEST_F(ProfileFile, ResultCodesMayBeWrittenInDecimalEitherWay) {
    Write(R"({"failures": [{"result": 2289434849}, {"result": -2005532447}]})");
    platform::MachineProfile profile;
    std::string error;
    ASSERT_TRUE(Load(&profile, &error)) << error;
    EXPECT_EQ(profile.failures[0].result, static_cast<HRESULT>(0x887600E1));
    EXPECT_EQ(profile.failures[1].result, static_cast<HRESULT>(0x887600E1));
}

TEST(ProfileFileSize, AnEndlessOrHugeFileIsRefusedUnread) {
    platform::MachineProfile profile;
    std::string error;
    // This device never reports an end of file, so a loader that read to the end before checking
    // the size would not return.
    EXPECT_FALSE(platform::LoadProfileFile("/dev/zero", &profile, &error));
    EXPECT_NE(error.find("larger than 4194304 bytes"), std::string::npos) << error;

    // Spaces around an empty object: valid JSON, but far larger than a profile.
    fs::path path = fs::temp_directory_path() / "bobling_profile_huge.json";
    // The braces bring the file to two bytes over the limit.
    std::ofstream(path) << std::string(platform::kMaxProfileBytes, ' ') << "{}";
    EXPECT_FALSE(platform::LoadProfileFile(path.string(), &profile, &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    fs::remove(path);

    // A directory exists but cannot be read as a file, so it must end in an error as well.
    EXPECT_FALSE(platform::LoadProfileFile(fs::temp_directory_path().string(), &profile, &error));
    EXPECT_NE(error.find("cannot"), std::string::npos) << error;
}

TEST(FailureRules, SkipThenFailCountTimesForTheMatchingTagOnly) {
    platform::test::Reset();
    platform::MachineProfile profile;
    platform::FailureRule rule;
    rule.operation = "IDirectDraw7::CreateSurface";
    rule.when = "zbuffer";
    rule.result = E_OUTOFMEMORY;
    // With skip 1 and count 2, the first matching call passes, the second and third return the
    // rule's result, and the fourth passes again.
    rule.skip = 1;
    rule.count = 2;
    profile.failures.push_back(rule);
    platform::test::UseProfile(profile);

    // A call with another tag must not use up the skip; if it did, the first "zbuffer" call below
    // would already fail.
    EXPECT_EQ(platform::InjectedResult("IDirectDraw7::CreateSurface", "primary"), S_OK);
    EXPECT_EQ(platform::InjectedResult("IDirectDraw7::CreateSurface", "zbuffer"), S_OK);
    EXPECT_EQ(platform::InjectedResult("IDirectDraw7::CreateSurface", "zbuffer"), E_OUTOFMEMORY);
    EXPECT_EQ(platform::InjectedResult("IDirectDraw7::CreateSurface", "zbuffer"), E_OUTOFMEMORY);
    EXPECT_EQ(platform::InjectedResult("IDirectDraw7::CreateSurface", "zbuffer"), S_OK);
    EXPECT_EQ(platform::InjectedResult("IDirect3D7::CreateDevice"), S_OK);

    // Installing the profile again starts the counts again.
    platform::test::UseProfile(profile);
    // The rule was used up above, so the failure on the second call here can only come from counts
    // that began anew.
    EXPECT_EQ(platform::InjectedResult("IDirectDraw7::CreateSurface", "zbuffer"), S_OK);
    EXPECT_EQ(platform::InjectedResult("IDirectDraw7::CreateSurface", "zbuffer"), E_OUTOFMEMORY);
}

} // namespace
