// The sample formats the mixer plays.
#pragma once

#include <mmsystem.h>

#include <cstdint>
#include <optional>

namespace platform::dsound {

struct PcmFormat {
    int channels = 1;      // 1 or 2
    int bitsPerSample = 8; // 8 (unsigned) or 16 (signed)
    uint32_t samplesPerSecond = 22050;

    int BlockAlign() const { return channels * bitsPerSample / 8; }
};

// PCM with 8 or 16 bits, one or two channels, a block align that matches
// them and a rate DirectSound accepts; nothing for anything else.
std::optional<PcmFormat> PlayableFormat(const WAVEFORMATEX &format);

} // namespace platform::dsound
