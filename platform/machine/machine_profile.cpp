/*
 * Holds the one machine profile in force and turns JSON text or files into new ones.
 * LoadProfileFile reads the bytes and hands them to ParseProfile, which fills the caller's object;
 * nothing takes effect until InstallProfile copies that object into the shared state.
 * InjectedResult answers from that state and also advances its call counts, so asking changes
 * later answers.
 */
#include "platform/machine/machine_profile.h"
#include "platform/machine/profile_json.h"

#include <fstream>
#include <string>
#include <stdexcept>

namespace platform {
namespace {

struct ProfileState {
    MachineProfile profile;
    // Calls seen so far by each failure rule (same index as profile.failures).
    std::vector<int> matchingCalls;
};
ProfileState g_profile;

} // namespace

const MachineProfile &CurrentProfile() {
    return g_profile.profile;
}

void InstallProfile(const MachineProfile &profile) {
    g_profile.profile = profile;
    // InjectedResult indexes these counters by rule, so they must be resized whenever the rules
    // change.
    g_profile.matchingCalls.assign(profile.failures.size(), 0);
}

void SetProfileDesktop(int width, int height, int bpp) {
    g_profile.profile.desktopWidth = width;
    g_profile.profile.desktopHeight = height;
    g_profile.profile.desktopBpp = bpp;
}

bool LoadProfileFile(const std::string &path, MachineProfile *profile, std::string *error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot open '" + path + "'";
        return false;
    }
    // One byte more than allowed tells a file that is too large (or endless,
    // like /dev/zero) without reading all of it.
    std::string text(kMaxProfileBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end before the buffer is full sets eofbit and failbit, the normal case here;
    // badbit means a real read error.
    if (file.bad()) {
        *error = "cannot read '" + path + "'";
        return false;
    }
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > kMaxProfileBytes) {
        *error = "'" + path + "' is not a valid machine profile: larger than " +
                 std::to_string(kMaxProfileBytes) + " bytes";
        return false;
    }
    std::string reason;
    if (!ParseProfile(text, profile, &reason)) {
        *error = "'" + path + "' is not a valid machine profile: " + reason;
        return false;
    }
    return true;
}

bool ParseProfile(const std::string &text, MachineProfile *profile, std::string *error) {
    // nlohmann-json reports with exceptions; they end here.
    try {
        // Filled aside, so a failure halfway leaves the caller's profile unchanged.
        MachineProfile loaded;
        from_json(nlohmann::json::parse(text), loaded);
        *profile = loaded;
    } catch (const std::exception &failure) {
        *error = failure.what();
        return false;
    }
    return true;
}

HRESULT InjectedResult(const char *operation, const char *tag) {
    const std::vector<FailureRule> &rules = g_profile.profile.failures;
    for (size_t i = 0; i < rules.size(); ++i) {
        const FailureRule &rule = rules[i];
        if (rule.operation != operation || (!rule.when.empty() && rule.when != (tag ? tag : "")))
            continue;
        // With skip 1 and count 2 the first matching call passes, the second and third fail, and
        // the fourth passes. A rule that fails a call returns at once, so rules after it do not
        // count that call.
        int seen = g_profile.matchingCalls[i]++;
        if (seen < rule.skip)
            continue;
        if (rule.count < 0 || seen < rule.skip + rule.count)
            return rule.result;
    }
    return S_OK;
}

} // namespace platform
