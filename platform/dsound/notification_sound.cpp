#include "platform/dsound/notification_sound.h"
#include "platform/dsound/engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform::dsound {
namespace {

constexpr uint32_t kRate = 22050;
constexpr double kNoteSeconds = 0.060;       // two notes: 120 ms in all
constexpr double kNotes[] = {880.0, 1318.5}; // A5, then the fifth above
constexpr double kPeak = 0.2 * 32767;        // soft beside the program's own sounds
constexpr double kEdgeSeconds = 0.004;       // rise and final fall of a note
constexpr double kDecaySeconds = 0.030;      // the bell-like fade between them
constexpr double kPi = 3.14159265358979323846;

// Each note rises over a few milliseconds, fades like a struck bell and ends
// on a short fall to silence, so neither edge clicks.
std::shared_ptr<SoundData> Chime() {
    auto data = std::make_shared<SoundData>();
    data->format = PcmFormat{1, 16, kRate};
    const int noteFrames = int(kNoteSeconds * kRate);
    std::vector<int16_t> samples;
    for (double frequency : kNotes) {
        for (int i = 0; i < noteFrames; ++i) {
            double t = double(i) / kRate;
            double edges = std::min({1.0, t / kEdgeSeconds, (kNoteSeconds - t) / kEdgeSeconds});
            double envelope = edges * std::exp(-t / kDecaySeconds);
            samples.push_back(
                int16_t(std::lround(kPeak * envelope * std::sin(2 * kPi * frequency * t))));
        }
    }
    data->bytes.resize(samples.size() * sizeof(int16_t));
    std::memcpy(data->bytes.data(), samples.data(), data->bytes.size());
    return data;
}

struct Notification {
    std::mutex mutex;
    bool tried = false; // a machine without a device is asked once
    std::shared_ptr<Engine> engine;
    Mixer::VoiceId voice = 0;
};

Notification &TheNotification() {
    static Notification notification;
    return notification;
}

} // namespace

void PlayNotificationSound() {
    Notification &notification = TheNotification();
    std::lock_guard<std::mutex> lock(notification.mutex);
    if (!notification.tried) {
        notification.tried = true;
        notification.engine = CreateEngine();
        if (notification.engine)
            notification.voice = notification.engine->mixer.AddVoice(Chime());
    }
    if (notification.engine)
        notification.engine->mixer.Play(notification.voice, false);
}

void CloseNotificationSound() {
    Notification &notification = TheNotification();
    std::lock_guard<std::mutex> lock(notification.mutex);
    notification.engine.reset();
    notification.tried = false;
}

} // namespace platform::dsound
