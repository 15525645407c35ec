// JSON form of the machine profile. Numbers that are masks or result codes
// may also be written as "0x..." strings; GUIDs are written as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include "platform/machine/profile_json.h"

#include <cstdio>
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

void Convert(const json &value, const char *member, DDPIXELFORMAT &out);
void Convert(const json &value, const char *member, DisplayModeProfile &out);
void Convert(const json &value, const char *member, DeviceProfile &out);
void Convert(const json &value, const char *member, DriverProfile &out);
void Convert(const json &value, const char *member, FailureRule &out);
template <typename T> void Convert(const json &value, const char *member, std::vector<T> &out);

uint64_t ParseHexString(const std::string &text, const char *member) {
    unsigned long long value = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%llx%n", &value, &used) != 1 ||
        static_cast<size_t>(used) != text.size())
        Invalid(std::string("member '") + member + "': '" + text + "' is not a number");
    return value;
}

void Convert(const json &value, const char *member, DWORD &out) {
    if (value.is_string())
        out = static_cast<DWORD>(ParseHexString(value.get<std::string>(), member));
    else
        out = value.get<DWORD>();
}
// LONG is int: also the type of the profile's int members.
void Convert(const json &value, const char *member, LONG &out) {
    if (value.is_string())
        out =
            static_cast<LONG>(static_cast<DWORD>(ParseHexString(value.get<std::string>(), member)));
    else if (value.is_number_unsigned())
        out = static_cast<LONG>(value.get<DWORD>()); // 0x887600E1 written in decimal
    else
        out = value.get<LONG>();
}
void Convert(const json &value, const char *, bool &out) {
    out = value.get<bool>();
}
void Convert(const json &value, const char *, std::string &out) {
    out = value.get<std::string>();
}
void Convert(const json &value, const char *, std::vector<std::string> &out) {
    out = value.get<std::vector<std::string>>();
}

void Convert(const json &value, const char *member, GUID &out) {
    std::string text = value.get<std::string>();
    unsigned int parts[11];
    int used = 0;
    if (text.size() != 38 ||
        std::sscanf(text.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}%n", &parts[0], &parts[1],
                    &parts[2], &parts[3], &parts[4], &parts[5], &parts[6], &parts[7], &parts[8],
                    &parts[9], &parts[10], &used) != 11 ||
        used != 38)
        Invalid(std::string("member '") + member + "': '" + text + "' is not a GUID");
    out.Data1 = parts[0];
    out.Data2 = static_cast<WORD>(parts[1]);
    out.Data3 = static_cast<WORD>(parts[2]);
    for (int i = 0; i < 8; ++i)
        out.Data4[i] = static_cast<BYTE>(parts[3 + i]);
}

// Reads json[name] into `out` when present; absent members keep their value.
template <typename T> void Member(const json &object, const char *name, T &out) {
    if (!object.is_object())
        Invalid(std::string("expected an object holding '") + name + "'");
    auto found = object.find(name);
    if (found != object.end())
        Convert(*found, name, out);
}

template <typename T> void Convert(const json &value, const char *member, std::vector<T> &out) {
    if (!value.is_array())
        Invalid(std::string("member '") + member + "' must be an array");
    out.clear();
    for (const json &element : value) {
        T item{};
        Convert(element, member, item);
        out.push_back(item);
    }
}

void Convert(const json &value, const char *, DDPIXELFORMAT &out) {
    out = DDPIXELFORMAT{};
    out.dwSize = sizeof(DDPIXELFORMAT);
    Member(value, "dwFlags", out.dwFlags);
    Member(value, "dwFourCC", out.dwFourCC);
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

void Convert(const json &value, const char *, DeviceProfile &out) {
    Member(value, "name", out.name);
    Member(value, "description", out.description);
    Member(value, "guid", out.guid);
    Member(value, "hardware", out.hardware);
    Member(value, "transformAndLight", out.transformAndLight);
    Member(value, "renderBitDepths", out.renderBitDepths);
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
    Member(value, "result", out.result);
    Member(value, "skip", out.skip);
    Member(value, "count", out.count);
}

// A registry value's data is an array of bytes, a number (stored as a
// little-endian DWORD) or a string (stored with its terminating zero).
void Convert(const json &value, const char *member, RegistryValue &out) {
    Member(value, "type", out.type);
    auto data = value.find("data");
    if (data == value.end())
        return;
    out.data.clear();
    if (data->is_string()) {
        std::string text = data->get<std::string>();
        out.data.assign(text.begin(), text.end());
        out.data.push_back(0);
    } else if (data->is_number()) {
        DWORD number = 0;
        Convert(*data, member, number);
        for (int i = 0; i < 4; ++i)
            out.data.push_back(static_cast<BYTE>(number >> (8 * i)));
    } else {
        out.data = data->get<std::vector<BYTE>>();
    }
}

void ConvertRegistry(const json &value,
                     std::map<std::string, std::map<std::string, RegistryValue>> &out) {
    if (!value.is_object())
        Invalid("member 'registry' must be an object of keys");
    for (const auto &[key, values] : value.items()) {
        if (!values.is_object())
            Invalid("registry key '" + key + "' must be an object of values");
        for (const auto &[name, stored] : values.items())
            Convert(stored, "registry", out[key][name]);
    }
}

} // namespace

void from_json(const nlohmann::json &json, MachineProfile &profile) {
    if (!json.is_object())
        Invalid("the profile must be a JSON object");
    Member(json, "desktopWidth", profile.desktopWidth);
    Member(json, "desktopHeight", profile.desktopHeight);
    Member(json, "desktopBpp", profile.desktopBpp);
    Member(json, "windowsMajor", profile.windowsMajor);
    Member(json, "windowsMinor", profile.windowsMinor);
    Member(json, "windowsBuild", profile.windowsBuild);
    Member(json, "windowsPlatform", profile.windowsPlatform);
    Member(json, "servicePackText", profile.servicePackText);
    Member(json, "windowCreationFails", profile.windowCreationFails);
    if (auto registry = json.find("registry"); registry != json.end())
        ConvertRegistry(*registry, profile.registry);
    Member(json, "drivers", profile.drivers);
    if (auto sound = json.find("sound"); sound != json.end())
        Member(*sound, "audioDevice", profile.sound.audioDevice);
    Member(json, "failures", profile.failures);
    Member(json, "missingModules", profile.missingModules);
    Member(json, "missingProcedures", profile.missingProcedures);
}

} // namespace platform
