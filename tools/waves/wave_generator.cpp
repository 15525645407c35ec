// Writes the demonstration's two wave resources:
//   snd_bobling.wav  8-bit mono PCM, 19886 Hz, a 16-byte "fmt " chunk
//   snd_water.wav    8-bit mono PCM, 22050 Hz, an 18-byte "fmt " chunk and a
//                    "fact" chunk
// and a picture of each (waves_bobling.ppm, waves_water.ppm).
// Usage: bobling_wave_generator <wave directory> <picture directory>
#include "synthesis.h"
#include "wave_picture.h"

#include <cstdio>
#include <string>

namespace {

void Put16(std::string &out, uint32_t value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Put32(std::string &out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutChunk(std::string &out, const char *id, const std::string &body) {
    out.append(id, 4);
    Put32(out, uint32_t(body.size()));
    out += body;
    if (body.size() % 2)
        out += '\0';
}

// RIFF WAVE, 8-bit mono PCM; `extendedFormat` writes the 18-byte format
// (with cbSize 0) and a "fact" chunk, as some editors do.
std::string WaveFile(const std::vector<uint8_t> &samples, uint32_t rate, bool extendedFormat) {
    std::string format;
    Put16(format, 1);    // PCM
    Put16(format, 1);    // mono
    Put32(format, rate); // samples per second
    Put32(format, rate); // bytes per second
    Put16(format, 1);    // block align
    Put16(format, 8);    // bits per sample
    if (extendedFormat)
        Put16(format, 0); // cbSize

    std::string form = "WAVE";
    PutChunk(form, "fmt ", format);
    if (extendedFormat) {
        std::string fact;
        Put32(fact, uint32_t(samples.size()));
        PutChunk(form, "fact", fact);
    }
    PutChunk(form, "data", std::string(samples.begin(), samples.end()));
    std::string file;
    PutChunk(file, "RIFF", form);
    return file;
}

bool WriteFile(const std::string &path, const std::string &bytes) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <wave directory> <picture directory>\n", argv[0]);
        return 2;
    }
    const std::string waves = argv[1], pictures = argv[2];
    std::vector<uint8_t> call = waves::BoblingCall();
    std::vector<uint8_t> water = waves::LappingWater();
    bool ok = WriteFile(waves + "/snd_bobling.wav", WaveFile(call, waves::kCallRate, false)) &&
              WriteFile(waves + "/snd_water.wav", WaveFile(water, waves::kWaterRate, true)) &&
              waves::WritePicture(pictures + "/waves_bobling.ppm", call, false) &&
              waves::WritePicture(pictures + "/waves_water.ppm", water, true);
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the waves or their pictures\n", argv[0]);
        return 1;
    }
    return 0;
}
