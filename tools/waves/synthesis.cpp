#include "synthesis.h"

#include <algorithm>
#include <cmath>

namespace waves {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A small fixed generator, so that the files come out the same everywhere.
class Noise {
public:
    double Next() { // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_ = 0x2545F491u;
};

std::vector<uint8_t> ToUnsigned8(const std::vector<double> &signal, double peak) {
    double largest = 1e-9;
    for (double value : signal)
        largest = std::max(largest, std::fabs(value));
    std::vector<uint8_t> samples(signal.size());
    for (size_t i = 0; i < signal.size(); ++i) {
        long value = std::lround(128.0 + signal[i] / largest * peak * 127.0);
        samples[i] = uint8_t(std::clamp(value, 0L, 255L));
    }
    return samples;
}

// One syllable of the call: a gliding tone with a few harmonics under a
// quick attack and a smooth decay to silence.
void AddSyllable(std::vector<double> &signal, double rate, double start, double length,
                 double fromHz, double toHz, double vibratoHz) {
    double phase = 0.0;
    size_t first = size_t(start * rate);
    size_t count = size_t(length * rate);
    for (size_t i = 0; i < count && first + i < signal.size(); ++i) {
        double t = i / rate;
        double progress = double(i) / count;
        double hz = fromHz + (toHz - fromHz) * std::sin(progress * kPi / 2) +
                    18.0 * std::sin(2 * kPi * vibratoHz * t);
        phase += 2 * kPi * hz / rate;
        double attack = std::min(1.0, t / 0.008);
        double release = 0.5 - 0.5 * std::cos(kPi * std::min(1.0, (1.0 - progress) / 0.35));
        double envelope = attack * release * std::exp(-2.5 * progress);
        signal[first + i] +=
            envelope * (std::sin(phase) + 0.30 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase));
    }
}

// Runs a two-pole low-pass over a loop twice, keeping the second pass: the
// filter then enters the loop in the state it leaves it, so the loop joins.
std::vector<double> LowPassLoop(const std::vector<double> &input, double rate, double cutoffHz) {
    double a = std::exp(-2 * kPi * cutoffHz / rate);
    double stage1 = 0.0, stage2 = 0.0;
    std::vector<double> output(input.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < input.size(); ++i) {
            stage1 = a * stage1 + (1 - a) * input[i];
            stage2 = a * stage2 + (1 - a) * stage1;
            output[i] = stage2;
        }
    }
    return output;
}

} // namespace

std::vector<uint8_t> BoblingCall() {
    std::vector<double> signal(kCallSamples, 0.0);
    AddSyllable(signal, kCallRate, 0.000, 0.125, 520, 780, 0);    // "bob"
    AddSyllable(signal, kCallRate, 0.140, 0.205, 1040, 1260, 14); // "ling"
    return ToUnsigned8(signal, 0.80);
}

std::vector<uint8_t> LappingWater() {
    const double rate = kWaterRate;
    const size_t n = kWaterSamples;
    Noise noise;
    std::vector<double> white(n);
    for (double &value : white)
        value = noise.Next();
    std::vector<double> rumble = LowPassLoop(white, rate, 260);
    std::vector<double> wash = LowPassLoop(white, rate, 1400);

    std::vector<double> signal(n);
    for (size_t i = 0; i < n; ++i) {
        // Laps: swells with whole periods over the loop, so they loop too.
        double loop = 2 * kPi * double(i) / n;
        double lap = 0.5 - 0.5 * std::cos(3 * loop);
        double small = 0.5 - 0.5 * std::cos(5 * loop + 1.3);
        double swell = 0.30 + 0.55 * lap * lap + 0.15 * small;
        signal[i] = swell * 5.0 * rumble[i] + (lap * lap * 0.9) * (wash[i] - rumble[i]);
    }

    // A few soft plips (rising droplet tones), placed around the loop.
    const double plipStarts[] = {0.21, 0.47, 0.83, 1.12, 1.40, 1.77, 1.99};
    for (double start : plipStarts) {
        double phase = 0.0;
        size_t count = size_t(0.045 * rate);
        for (size_t i = 0; i < count; ++i) {
            double progress = double(i) / count;
            phase += 2 * kPi * (650 + 900 * progress) / rate;
            double envelope = std::sin(kPi * progress) * std::exp(-3 * progress);
            signal[(size_t(start * rate) + i) % n] += 0.08 * envelope * std::sin(phase);
        }
    }
    return ToUnsigned8(signal, 0.55);
}

} // namespace waves
