// Mutation fuzzing of DSReadWave on memory resources: valid waves are
// mutated (bytes flipped, sizes rewritten, slices cut, copied or inserted)
// and read; the sanitizers catch reads beyond the resource and leaks, and
// every accepted wave must be a playable format with data taken from the
// input. Deterministic: a fixed seed and a fixed number of rounds.
// Usage: sound_wave_fuzz [rounds] [seed]
#include "platform/dsound/testing.h"
#include "platform/testing/test_api.h"
#include "platform/win32/resource_table.h"
#include "sound/sound.h"
#include "sound/wave_bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace wave_bytes;

std::vector<std::string> Seeds() {
    return {
        MonoWave8(8000, "\x10\x20\x30\x40\x50"s),
        Riff("WAVE", Chunk("fmt ", PcmFormat(1, 22050, 8) + Le16(0)) + Chunk("fact", Le32(4)) +
                         Chunk("data", "wxyz")),
        Riff("WAVE", Chunk("fmt ", PcmFormat(2, 44100, 16)) + Chunk("LIST", "INFOabc") +
                         Chunk("data", std::string(16, '\x7F'))),
        Riff("WAVE",
             Chunk("fmt ", PcmFormat(1, 11025, 16) + Le16(2) + "ab") + Chunk("data", "0123456789")),
    };
}

// Offsets where a chunk size might sit: after every chunk id the seed has.
void RewriteASize(std::string &bytes, std::mt19937 &random) {
    static const uint32_t sizes[] = {
        0, 1, 2, 15, 16, 17, 18, 19, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x0FFFFFFF, 0x10000000};
    if (bytes.size() < 8)
        return;
    size_t at = random() % (bytes.size() - 7);
    uint32_t size = random() % 2 ? sizes[random() % std::size(sizes)] : uint32_t(random() % 64);
    bytes.replace(at, 4, Le32(size));
}

std::string Mutate(std::string bytes, std::mt19937 &random) {
    int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) {
        switch (random() % 6) {
        case 0: // flip a bit
            if (!bytes.empty())
                bytes[random() % bytes.size()] ^= char(1u << (random() % 8));
            break;
        case 1: // set a byte
            if (!bytes.empty())
                bytes[random() % bytes.size()] = char(random());
            break;
        case 2:
            RewriteASize(bytes, random);
            break;
        case 3: // cut the end
            bytes.resize(random() % (bytes.size() + 1));
            break;
        case 4: { // copy a slice elsewhere
            if (bytes.empty())
                break;
            size_t from = random() % bytes.size();
            size_t length = random() % (bytes.size() - from + 1);
            bytes.insert(random() % (bytes.size() + 1), bytes.substr(from, length));
            break;
        }
        case 5: { // insert a chunk header
            static const char *ids[] = {"fmt ", "data", "fact", "RIFF", "LIST", "WAVE"};
            bytes.insert(random() % (bytes.size() + 1),
                         std::string(ids[random() % std::size(ids)], 4) + Le32(random() % 40));
            break;
        }
        }
    }
    return bytes;
}

// An accepted wave must be playable and its data a run of the input's bytes.
bool Plausible(const std::vector<char> &input, uint32_t size, const WAVEFORMATEX *format,
               const void *data) {
    if (size == 0 || size > input.size())
        return false;
    if (format->wFormatTag != WAVE_FORMAT_PCM ||
        (format->nChannels != 1 && format->nChannels != 2) ||
        (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) ||
        format->nBlockAlign != format->nChannels * format->wBitsPerSample / 8)
        return false;
    const char *bytes = static_cast<const char *>(data);
    return std::search(input.begin(), input.end(), bytes, bytes + size) != input.end();
}

} // namespace

int main(int argc, char **argv) {
    const long rounds = argc > 1 ? std::atol(argv[1]) : 20000;
    const unsigned seed = argc > 2 ? unsigned(std::atol(argv[2])) : 9u;
    platform::test::Reset();
    platform::dsound::test::UseManualOutput(8000, 1);
    if (DSInit(reinterpret_cast<HWND>(uintptr_t(1))) != 1) {
        std::fprintf(stderr, "sound_wave_fuzz: DSInit failed\n");
        return 1;
    }

    std::mt19937 random(seed);
    const std::vector<std::string> seeds = Seeds();
    long accepted = 0;
    for (long round = 0; round < rounds; ++round) {
        std::string mutated = Mutate(seeds[random() % seeds.size()], random);
        // Exactly the input's size on the heap, so that reading past it shows.
        std::vector<char> input(mutated.begin(), mutated.end());
        const platform::ResourceEntry entry = {
            {"WAVE", 0},
            {"FUZZ", 0},
            reinterpret_cast<const unsigned char *>(input.data()),
            input.size()};
        platform::ResourceTable previous = platform::SetResourceTable({&entry, 1});

        uint32_t size = 0;
        WAVEFORMATEX *format = nullptr;
        void *data = nullptr;
        if (DSReadWave("FUZZ", &size, &format, &data)) {
            ++accepted;
            if (!Plausible(input, size, format, data)) {
                std::fprintf(stderr, "sound_wave_fuzz: round %ld accepted a wrong wave\n", round);
                return 1;
            }
            std::free(format);
            std::free(data);
        }
        platform::SetResourceTable(previous);
    }
    DSRelease();
    std::printf("sound_wave_fuzz: %ld rounds, %ld waves accepted\n", rounds, accepted);
    return 0;
}
