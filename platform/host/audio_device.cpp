#include "platform/host/audio_device.h"
#include "platform/host/host.h"

#include <SDL.h>

#include <windows.h>

#include <dlfcn.h>

#include <utility>
#include <cstring>

namespace platform::host {
namespace {

// alsa-lib writes its complaints ("cannot find card") straight to stderr,
// which is the program's log; a silent error handler keeps them off it.
void SilentAlsaHandler(const char *, int, const char *, int, const char *, ...) {}

void QuietAlsa() {
    static const bool done = [] {
        void *library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
        if (!library)
            return true;
        using SetHandler =
            int (*)(void (*)(const char *, int, const char *, int, const char *, ...));
        if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")))
            set(&SilentAlsaHandler);
        return true; // the library stays loaded, so the handler stays in place
    }();
    (void)done;
}

// Without a device the program runs silently, as on a machine without a
// sound card; the user is told once why there is no sound.
std::unique_ptr<AudioDevice> SoundIsOff() {
    static bool told = false;
    if (!told)
        OutputDebugStringA("bobling: no sound device could be opened: sound is off\n");
    told = true;
    return nullptr;
}

} // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open() {
    QuietAlsa();
    // A default-priority hint: the SDL_AUDIODRIVER variable still wins.
    if (!HasDisplay())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return SoundIsOff();
    std::unique_ptr<AudioDevice> device(new AudioDevice);
    SDL_AudioSpec wanted = {};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &AudioDevice::Fill;
    wanted.userdata = device.get();
    SDL_AudioSpec obtained = {};
    device->id_ =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device->id_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return SoundIsOff();
    }
    device->rate_ = uint32_t(obtained.freq);
    device->channels_ = obtained.channels;
    return device;
}

AudioDevice::~AudioDevice() {
    SDL_CloseAudioDevice(id_); // waits for the audio thread to finish
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Start(Pull pull) {
    SDL_LockAudioDevice(id_);
    pull_ = std::move(pull);
    SDL_UnlockAudioDevice(id_);
    SDL_PauseAudioDevice(id_, 0);
}

void AudioDevice::Fill(void *userdata, uint8_t *stream, int length) {
    auto *device = static_cast<AudioDevice *>(userdata);
    if (!device->pull_) {
        std::memset(stream, 0, size_t(length));
        return;
    }
    size_t frames = size_t(length) / (sizeof(int16_t) * size_t(device->channels_));
    device->pull_(reinterpret_cast<int16_t *>(stream), frames);
}

} // namespace platform::host
