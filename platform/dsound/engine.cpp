/*
 * Builds the engine behind a DirectSound object and decides who pulls its mixer. Normally an
 * opened audio device does so through a callback; after UseManualOutput no device is opened and
 * PullOutput mixes on request. The choice is shared by the process under a mutex and read when an
 * engine is created, so it must be made before that.
 */
#include "platform/dsound/engine.h"
#include "platform/dsound/testing.h"

#include <mutex>

namespace platform::dsound {
namespace {

struct OutputChoice {
    std::mutex mutex;
    bool manual = false;
    uint32_t rate = 44100;
    int channels = 2;
    // Weak, so that this record does not keep an engine alive after its last user.
    std::weak_ptr<Engine> pulled; // the newest engine on manual output
};

OutputChoice &Choice() {
    static OutputChoice choice;
    return choice;
}

} // namespace

std::shared_ptr<Engine> CreateEngine() {
    OutputChoice &choice = Choice();
    std::lock_guard<std::mutex> lock(choice.mutex);
    if (choice.manual) {
        auto engine = std::make_shared<Engine>(choice.rate, choice.channels);
        choice.pulled = engine;
        return engine;
    }
    std::unique_ptr<host::AudioDevice> device = host::AudioDevice::Open();
    if (!device)
        return nullptr;
    auto engine = std::make_shared<Engine>(device->Rate(), device->Channels());
    engine->device = std::move(device);
    // A plain pointer: a shared one to the engine inside its own device's callback would form a
    // cycle and never be freed.
    Mixer *mixer = &engine->mixer;
    engine->device->Start([mixer](int16_t *output, size_t frames) { mixer->Mix(output, frames); });
    return engine;
}

namespace test {

void UseManualOutput(uint32_t rate, int channels) {
    OutputChoice &choice = Choice();
    std::lock_guard<std::mutex> lock(choice.mutex);
    choice.manual = true;
    choice.rate = rate;
    choice.channels = channels;
}

void UseAudioDevice() {
    OutputChoice &choice = Choice();
    std::lock_guard<std::mutex> lock(choice.mutex);
    choice.manual = false;
    // Forgets the engine, so PullOutput returns nothing until a new manual one exists.
    choice.pulled.reset();
}

std::vector<int16_t> PullOutput(size_t frames) {
    std::shared_ptr<Engine> engine;
    {
        OutputChoice &choice = Choice();
        std::lock_guard<std::mutex> lock(choice.mutex);
        // Takes a share under the lock, which keeps the engine alive while it mixes after the lock
        // is released.
        engine = choice.pulled.lock();
    }
    if (!engine)
        return {};
    // One sample per channel and frame: 512 frames on 2 channels need 1024.
    std::vector<int16_t> samples(frames * size_t(engine->mixer.OutputChannels()));
    engine->mixer.Mix(samples.data(), frames);
    return samples;
}

} // namespace test
} // namespace platform::dsound
