// Small RIFF WAVE fixtures built byte by byte, right or deliberately wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wave_bytes {

using namespace std::string_literals;

inline std::string Le16(uint32_t value) {
    return {char(value & 0xFF), char((value >> 8) & 0xFF)};
}

inline std::string Le32(uint32_t value) {
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

// A chunk whose header states `declaredSize`, whatever the body holds.
inline std::string ChunkClaiming(const char *id, uint32_t declaredSize, const std::string &body) {
    return std::string(id, 4) + Le32(declaredSize) + body;
}

// A well-formed chunk, padded to an even size.
inline std::string Chunk(const char *id, const std::string &body) {
    return ChunkClaiming(id, uint32_t(body.size()), body) + (body.size() % 2 ? "\0"s : ""s);
}

inline std::string Riff(const char *form, const std::string &chunks) {
    return Chunk("RIFF", std::string(form, 4) + chunks);
}

// The 16 bytes of a PCM format.
inline std::string PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits,
                             uint16_t formatTag = 1) {
    uint16_t blockAlign = uint16_t(channels * bits / 8);
    return Le16(formatTag) + Le16(channels) + Le32(rate) + Le32(rate * blockAlign) +
           Le16(blockAlign) + Le16(bits);
}

// A complete 8-bit mono wave holding `samples`.
inline std::string MonoWave8(uint32_t rate, const std::string &samples) {
    return Riff("WAVE", Chunk("fmt ", PcmFormat(1, rate, 8)) + Chunk("data", samples));
}

inline std::vector<uint8_t> Bytes(const std::string &text) {
    return {text.begin(), text.end()};
}

} // namespace wave_bytes
