// A machine for the sound module: the mixer pulled by the test instead of an
// audio device, WAVE resources installed by the test, the log captured.
#pragma once

#include "platform/dsound/testing.h"
#include "platform/testing/test_api.h"
#include "platform/win32/resource_table.h"
#include "sound/sound.h"
#include "sound/wave_bytes.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace sound_test {

using namespace wave_bytes;
using Samples = std::vector<int16_t>;

inline HWND const kWindow = reinterpret_cast<HWND>(uintptr_t(0x5150));

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::test::Reset();
        platform::dsound::test::UseManualOutput(8000, 1);
        previous_ = platform::SetResourceTable({nullptr, 0});
    }
    void TearDown() override {
        DSRelease();
        platform::SetResourceTable(previous_);
        platform::dsound::test::UseAudioDevice();
    }

    // A fresh machine with this profile (sounds stay installed).
    void UseProfile(const platform::MachineProfile &profile) {
        DSRelease();
        platform::test::Reset();
        platform::test::UseProfile(profile);
    }

    // Installs a resource of type "WAVE" holding exactly these bytes.
    void AddWave(const std::string &name, const std::string &bytes) {
        names_.push_back(name);
        bytes_.push_back(bytes);
        entries_.push_back({{"WAVE", 0},
                            {names_.back().c_str(), 0},
                            reinterpret_cast<const unsigned char *>(bytes_.back().data()),
                            bytes_.back().size()});
        platform::SetResourceTable({entries_.data(), entries_.size()});
    }

    static std::vector<uint32_t> ListIds() {
        std::vector<uint32_t> ids;
        for (SoundBufferNode *node = g_DS.buffers; node; node = node->next)
            ids.push_back(node->id);
        return ids;
    }

    static Samples Pull(size_t frames) { return platform::dsound::test::PullOutput(frames); }

    static const std::string &Log() { return platform::test::DebugOutput(); }

private:
    platform::ResourceTable previous_{nullptr, 0};
    std::deque<std::string> names_, bytes_;
    std::vector<platform::ResourceEntry> entries_;
};

} // namespace sound_test
