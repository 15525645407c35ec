/*
 * Renders a sound as a binary PPM image. WritePicture sizes a white canvas, lets the drawing
 * functions fill horizontal bands from the top row each is given, then writes the pixels out in
 * one go. The bands share only the canvas, and the join band is drawn only for loops.
 */
#include "wave_picture.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace waves {
namespace {

constexpr int kWidth = 720;
constexpr int kWaveHeight = 160;
constexpr int kSpectrumHeight = 128; // bins of a 256-sample window
constexpr int kJoinHeight = 160;

// Pixels are packed RGB rows, top row first, which is the order a P6 file needs. Set ignores
// points outside the canvas, so callers need not clip.
struct Canvas {
    int width, height;
    std::vector<uint8_t> rgb;
    Canvas(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3, 255) {}
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
        p[0] = r, p[1] = g, p[2] = b;
    }
};

// Min-max envelope of the samples, one column per pixel.
void DrawWaveform(Canvas &canvas, int top, const std::vector<uint8_t> &samples) {
    for (int x = 0; x < kWidth; ++x) {
        size_t from = samples.size() * x / kWidth, to = samples.size() * (x + 1) / kWidth;
        uint8_t low = 255, high = 0;
        // The upper bound takes in at least one sample per column, even when there are fewer
        // samples than columns and from equals to.
        for (size_t i = from; i < std::max(to, from + 1) && i < samples.size(); ++i)
            low = std::min(low, samples[i]), high = std::max(high, samples[i]);
        for (int v = low; v <= high; ++v)
            canvas.Set(x, top + (255 - v) * (kWaveHeight - 1) / 255, 20, 60, 160);
        canvas.Set(x, top + kWaveHeight / 2, 200, 200, 200);
    }
}

void DrawSpectrogram(Canvas &canvas, int top, const std::vector<uint8_t> &samples) {
    const int window = 2 * kSpectrumHeight;
    for (int x = 0; x < kWidth; ++x) {
        // Spreads the windows so that column 0 starts at sample 0 and column 719 ends on the last
        // sample. The unsigned subtraction needs at least 256 samples, which WritePicture checks.
        size_t start = (samples.size() - window) * x / (kWidth - 1);
        for (int bin = 0; bin < kSpectrumHeight; ++bin) {
            std::complex<double> sum = 0;
            for (int i = 0; i < window; ++i) {
                double hann = 0.5 - 0.5 * std::cos(2 * M_PI * i / window);
                double value = (samples[start + i] - 128.0) / 128.0 * hann;
                sum += value * std::polar(1.0, -2 * M_PI * bin * i / window);
            }
            double level = 20 * std::log10(std::abs(sum) + 1e-6); // about -120 .. +40 dB
            // Maps -40 dB to 0 (blue) and 30 dB to 255 (orange); 0 dB gives 40 * 255 / 70 = 145.
            int shade = std::clamp(int((level + 40) * 255 / 70), 0, 255);
            canvas.Set(x, top + kSpectrumHeight - 1 - bin, uint8_t(shade), uint8_t(shade / 2),
                       uint8_t(255 - shade));
        }
    }
}

// The last and first 120 samples side by side, 3 pixels each; a click at the
// join would show as a jump at the red line.
void DrawJoin(Canvas &canvas, int top, const std::vector<uint8_t> &samples) {
    const int each = 120;
    for (int k = 0; k < 2 * each; ++k) {
        // The first 120 steps read the tail; at k = 120 the index wraps to sample 0, drawn from x
        // = 360, where the red line goes.
        size_t index = (samples.size() - each + k) % samples.size();
        int y = top + (255 - samples[index]) * (kJoinHeight - 1) / 255;
        for (int dx = 0; dx < 3; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                canvas.Set(k * 3 + dx, y + dy, 20, 120, 40);
    }
    for (int y = top; y < top + kJoinHeight; ++y)
        canvas.Set(each * 3, y, 220, 0, 0);
}

} // namespace

bool WritePicture(const std::string &path, const std::vector<uint8_t> &samples, bool loop) {
    if (samples.size() < size_t(2 * kSpectrumHeight))
        return false;
    Canvas canvas(kWidth, kWaveHeight + kSpectrumHeight + (loop ? kJoinHeight : 0) + 8);
    DrawWaveform(canvas, 0, samples);
    DrawSpectrogram(canvas, kWaveHeight + 4, samples);
    if (loop)
        DrawJoin(canvas, kWaveHeight + kSpectrumHeight + 8, samples);
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", canvas.width, canvas.height);
    bool written = std::fwrite(canvas.rgb.data(), 1, canvas.rgb.size(), file) == canvas.rgb.size();
    // Closing comes first so that the file is closed even after a short write, and a failed close
    // also counts as failure.
    return std::fclose(file) == 0 && written;
}

} // namespace waves
