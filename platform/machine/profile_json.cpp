// JSON form of the machine profile. Numbers that are masks or result codes
// may also be written as "0x..." strings; GUIDs are written as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include "platform/machine/profile_json.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

using nlohmann::json;

// Malformed values end the reading like the library's own errors do;
// LoadProfileFile turns either into one line.
[[noreturn]] void Invalid(const std::string &what) {
    throw std::runtime_error(what);
}

// A string from the file as it appears in a message: quoted and escaped as
// JSON, so that a line feed in it cannot break the message's one line.
std::string Quoted(const std::string &text) {
    // The replace handler puts U+FFFD for invalid UTF-8, where the default would throw while the
    // message is being built; indent -1 keeps the output on one line.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Declared ahead of Member and the vector template: their calls to Convert see only overloads
// declared above them, since argument-dependent lookup does not reach into an unnamed namespace.
void Convert(const json &value, const char *member, DDPIXELFORMAT &out);
void Convert(const json &value, const char *member, DisplayModeProfile &out);
void Convert(const json &value, const char *member, DeviceProfile &out);
void Convert(const json &value, const char *member, DriverProfile &out);
void Convert(const json &value, const char *member, FailureRule &out);
template <typename T> void Convert(const json &value, const char *member, std::vector<T> &out);

// Takes at most 18 characters, "0x" and the 16 digits that fill 64 bits. %n stores how many
// characters were used, so "0x10" gives 16, while "0x10 kb" stops after 4 of its 7 characters and
// is refused. An empty string converts nothing and is refused too.
uint64_t ParseHexString(const std::string &text, const char *member) {
    unsigned long long value = 0;
    int used = 0;
    if (text.size() > 2 + 16 || std::sscanf(text.c_str(), "%llx%n", &value, &used) != 1 ||
        static_cast<size_t>(used) != text.size())
        Invalid(std::string("member '") + member + "': " + Quoted(text) + " is not a number");
    return value;
}

[[noreturn]] void OutOfRange(const json &value, const char *member) {
    Invalid(std::string("member '") + member + "': " + value.dump() + " is out of range");
}

// A whole number that fits [low, high]; a "0x..." string where hex is
// allowed. Fractions, infinities and values beyond the field's type are
// refused rather than converted.
template <typename T>
T Number(const json &value, const char *member, bool hexAllowed,
         int64_t low = std::numeric_limits<T>::min(),
         int64_t high = std::numeric_limits<T>::max()) {
    // Where hex is not allowed, a string passes all the branches and ends in the last Invalid.
    if (hexAllowed && value.is_string()) {
        uint64_t parsed = ParseHexString(value.get<std::string>(), member);
        if (parsed > static_cast<uint64_t>(high))
            OutOfRange(value, member);
        return static_cast<T>(parsed);
    }
    // The JSON parser stores a whole number without a minus sign as unsigned, so only the upper
    // bound matters here; negative numbers reach the next branch.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(high))
            OutOfRange(value, member);
        return static_cast<T>(value.get<uint64_t>());
    }
    if (value.is_number_integer()) {
        int64_t number = value.get<int64_t>();
        if (number < low || number > high)
            OutOfRange(value, member);
        return static_cast<T>(number);
    }
    if (value.is_number_float()) {
        double number = value.get<double>();
        // The range test is negated so that NaN, which fails every comparison, is refused as well.
        // 1024.0 passes and becomes 1024; 0.5 differs from its truncation and is refused.
        if (!(number >= static_cast<double>(low) && number <= static_cast<double>(high)) ||
            number != std::trunc(number))
            OutOfRange(value, member);
        return static_cast<T>(number);
    }
    Invalid(std::string("member '") + member + "' must be a number");
}

void Convert(const json &value, const char *member, DWORD &out) {
    out = Number<DWORD>(value, member, true);
}
// LONG is int: also the type of the profile's int members.
void Convert(const json &value, const char *member, LONG &out) {
    out = Number<LONG>(value, member, false);
}
// A result code: an HRESULT written as "0x887600E1", in decimal as
// 2289434849 or as a negative number.
LONG ResultCode(const json &value, const char *member) {
    // Only negative numbers take the signed path. Others are checked as a DWORD and then
    // reinterpreted: 2289434849 is above the largest LONG and becomes -2005532447, the same bits
    // as 0x887600E1.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return Number<LONG>(value, member, false);
    return static_cast<LONG>(Number<DWORD>(value, member, true));
}
void Convert(const json &value, const char *, bool &out) {
    out = value.get<bool>();
}
void Convert(const json &value, const char *, std::string &out) {
    out = value.get<std::string>();
}
// Being no template, this overload is preferred to the vector template; the library converts the
// whole list and throws if an element is not a string.
void Convert(const json &value, const char *, std::vector<std::string> &out) {
    out = value.get<std::vector<std::string>>();
}

void Convert(const json &value, const char *member, GUID &out) {
    std::string text = value.get<std::string>();
    unsigned int parts[11];
    int used = 0;
    // 38 characters are two braces, four hyphens and 32 digits. sscanf does not count %n in its
    // result, so 11 parts alone do not prove that the closing brace matched; `used` stays 0 unless
    // it did.
    if (text.size() != 38 ||
        std::sscanf(text.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}%n", &parts[0], &parts[1],
                    &parts[2], &parts[3], &parts[4], &parts[5], &parts[6], &parts[7], &parts[8],
                    &parts[9], &parts[10], &used) != 11 ||
        used != 38)
        Invalid(std::string("member '") + member + "': " + Quoted(text) + " is not a GUID");
    out.Data1 = parts[0];
    out.Data2 = static_cast<WORD>(parts[1]);
    out.Data3 = static_cast<WORD>(parts[2]);
    // parts[3] and parts[4] come from the fourth group and parts[5] to parts[10] from the last.
    // These eight bytes keep their written order, while Data1 to Data3 are whole numbers.
    for (int i = 0; i < 8; ++i)
        out.Data4[i] = static_cast<BYTE>(parts[3 + i]);
}

// Reads json[name] into `out` when present; absent members keep their value.
template <typename T> void Member(const json &object, const char *name, T &out) {
    // find() on something that is not an object finds nothing, so without this check a number or
    // an array would pass for an object with every member absent.
    if (!object.is_object())
        Invalid(std::string("expected an object holding '") + name + "'");
    auto found = object.find(name);
    // A member written as null counts as present: it reaches Convert, which refuses it.
    if (found != object.end())
        Convert(*found, name, out);
}

template <typename T> void Convert(const json &value, const char *member, std::vector<T> &out) {
    if (!value.is_array())
        Invalid(std::string("member '") + member + "' must be an array");
    // A list in the file replaces what `out` held rather than adding to it.
    out.clear();
    for (const json &element : value) {
        // Starts from the type's own defaults, so an element need only give the members that
        // differ.
        T item{};
        Convert(element, member, item);
        out.push_back(item);
    }
}

void Convert(const json &value, const char *, DDPIXELFORMAT &out) {
    out = DDPIXELFORMAT{};
    // The size is set here and not read from the file, as DirectDraw structures carry their own
    // size.
    out.dwSize = sizeof(DDPIXELFORMAT);
    Member(value, "dwFlags", out.dwFlags);
    Member(value, "dwFourCC", out.dwFourCC);
    // DDPIXELFORMAT keeps several of these members in unions: dwRGBBitCount shares storage with
    // dwZBufferBitDepth, and dwRBitMask with dwStencilBitDepth. An absent name leaves its
    // partner's value alone; if a file gives both, the one read later wins, so the order of these
    // lines matters.
    Member(value, "dwRGBBitCount", out.dwRGBBitCount);
    Member(value, "dwZBufferBitDepth", out.dwZBufferBitDepth);
    Member(value, "dwRBitMask", out.dwRBitMask);
    Member(value, "dwStencilBitDepth", out.dwStencilBitDepth);
    Member(value, "dwGBitMask", out.dwGBitMask);
    Member(value, "dwZBitMask", out.dwZBitMask);
    Member(value, "dwBBitMask", out.dwBBitMask);
    Member(value, "dwStencilBitMask", out.dwStencilBitMask);
    Member(value, "dwRGBAlphaBitMask", out.dwRGBAlphaBitMask);
}

void Convert(const json &value, const char *, DisplayModeProfile &out) {
    Member(value, "width", out.width);
    Member(value, "height", out.height);
    Member(value, "bpp", out.bpp);
}

// "rasterizer" or "opengl".
DeviceRenderer Renderer(const json &value) {
    // The comparison is exact and case-sensitive; a value that is not a string equals neither name
    // and ends in the message below.
    if (value == "rasterizer")
        return DeviceRenderer::Rasterizer;
    if (value == "opengl")
        return DeviceRenderer::OpenGL;
    Invalid("member 'renderer': " + value.dump() + " is neither \"rasterizer\" nor \"opengl\"");
}

void Convert(const json &value, const char *, DeviceProfile &out) {
    Member(value, "name", out.name);
    Member(value, "description", out.description);
    Member(value, "guid", out.guid);
    Member(value, "hardware", out.hardware);
    Member(value, "transformAndLight", out.transformAndLight);
    // Handled apart from Member because no Convert overload takes a DeviceRenderer. The Member
    // calls above have already refused a value that is not an object.
    if (auto renderer = value.find("renderer"); renderer != value.end())
        out.renderer = Renderer(*renderer);
    Member(value, "maxTextureSize", out.maxTextureSize);
    Member(value, "renderBitDepths", out.renderBitDepths);
    // The flag is independent of its list: a file that gives zBufferFormats without
    // zBufferFormatsGiven leaves the flag false. textureFormats, and a driver's modes and devices,
    // work the same way.
    Member(value, "zBufferFormatsGiven", out.zBufferFormatsGiven);
    Member(value, "zBufferFormats", out.zBufferFormats);
    Member(value, "textureFormatsGiven", out.textureFormatsGiven);
    Member(value, "textureFormats", out.textureFormats);
}

void Convert(const json &value, const char *, DriverProfile &out) {
    Member(value, "name", out.name);
    Member(value, "description", out.description);
    Member(value, "canRenderWindowed", out.canRenderWindowed);
    Member(value, "flipNoVsync", out.flipNoVsync);
    Member(value, "modesGiven", out.modesGiven);
    Member(value, "modes", out.modes);
    Member(value, "videoMemory", out.videoMemory);
    Member(value, "zBufferMemory", out.zBufferMemory);
    Member(value, "devicesGiven", out.devicesGiven);
    Member(value, "devices", out.devices);
}

void Convert(const json &value, const char *, FailureRule &out) {
    Member(value, "operation", out.operation);
    Member(value, "when", out.when);
    // Member would pick the LONG overload, which takes no hex string and refuses 2289434849 as out
    // of range.
    if (auto result = value.find("result"); result != value.end())
        out.result = ResultCode(*result, "result");
    Member(value, "skip", out.skip);
    Member(value, "count", out.count);
}

// A registry value's data is an array of bytes, a number (stored as a
// little-endian DWORD) or a string (stored with its terminating zero).
void Convert(const json &value, const char *member, RegistryValue &out) {
    // The type is not derived from the form of the data: a string given without "type" leaves a
    // new entry at REG_DWORD.
    Member(value, "type", out.type);
    auto data = value.find("data");
    if (data == value.end())
        return;
    out.data.clear();
    // Text stays text even if it looks like a number: "0x10" is stored as four characters and a
    // zero byte.
    if (data->is_string()) {
        std::string text = data->get<std::string>();
        out.data.assign(text.begin(), text.end());
        out.data.push_back(0);
    } else if (data->is_number()) {
        DWORD number = 0;
        Convert(*data, member, number);
        // Lowest byte first: 258, which is 0x102, is stored as 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i)
            out.data.push_back(static_cast<BYTE>(number >> (8 * i)));
    } else if (data->is_array()) {
        // Each element must be a number from 0 to 255; 256, -1 or a hex string ends the reading.
        for (const json &byte : *data)
            out.data.push_back(Number<BYTE>(byte, member, false));
    } else {
        Invalid(std::string("member '") + member + "': data must be bytes, a number or a string");
    }
}

void ConvertRegistry(const json &value,
                     std::map<std::string, std::map<std::string, RegistryValue>> &out) {
    if (!value.is_object())
        Invalid("member 'registry' must be an object of keys");
    for (const auto &[key, values] : value.items()) {
        if (!values.is_object())
            Invalid("registry key '" + key + "' must be an object of values");
        // Indexing creates the entries, so a key with no values adds nothing to the map. Keys are
        // stored as spelled, without folding case.
        for (const auto &[name, stored] : values.items())
            Convert(stored, "registry", out[key][name]);
    }
}

} // namespace

// Overwrites only the members the file gives, so a fresh profile from ParseProfile keeps its
// defaults for the rest. Names that are not looked up here are ignored at this level. An exception
// can leave `profile` partly filled.
void from_json(const nlohmann::json &json, MachineProfile &profile) {
    if (!json.is_object())
        Invalid("the profile must be a JSON object");
    Member(json, "desktopWidth", profile.desktopWidth);
    Member(json, "desktopHeight", profile.desktopHeight);
    Member(json, "desktopBpp", profile.desktopBpp);
    // Zero has to pass, since it selects the host's own value.
    if (profile.desktopWidth < 0 || profile.desktopHeight < 0 || profile.desktopBpp < 0)
        Invalid("the desktop's size and depth must not be negative");
    Member(json, "windowsMajor", profile.windowsMajor);
    Member(json, "windowsMinor", profile.windowsMinor);
    Member(json, "windowsBuild", profile.windowsBuild);
    Member(json, "windowsPlatform", profile.windowsPlatform);
    Member(json, "servicePackText", profile.servicePackText);
    Member(json, "windowCreationFails", profile.windowCreationFails);
    Member(json, "fixedClockMilliseconds", profile.fixedClockMilliseconds);
    if (auto registry = json.find("registry"); registry != json.end())
        ConvertRegistry(*registry, profile.registry);
    Member(json, "drivers", profile.drivers);
    // Without "sound" the audio device stays present; "sound": false is refused, because Member
    // expects an object.
    if (auto sound = json.find("sound"); sound != json.end())
        Member(*sound, "audioDevice", profile.sound.audioDevice);
    Member(json, "failures", profile.failures);
    Member(json, "missingModules", profile.missingModules);
    Member(json, "missingProcedures", profile.missingProcedures);
}

} // namespace platform
