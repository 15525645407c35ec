/*
 * Accepts a WAVEFORMATEX only if the mixer can read its samples, and copies the needed fields into
 * a PcmFormat.
 */
#include "platform/dsound/pcm_format.h"

#include <dsound.h>

namespace platform::dsound {

std::optional<PcmFormat> PlayableFormat(const WAVEFORMATEX &format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return std::nullopt;
    if (format.nChannels != 1 && format.nChannels != 2)
        return std::nullopt;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16)
        return std::nullopt;
    if (format.nSamplesPerSec < DSBFREQUENCY_MIN || format.nSamplesPerSec > DSBFREQUENCY_MAX)
        return std::nullopt;
    PcmFormat pcm;
    pcm.channels = format.nChannels;
    pcm.bitsPerSample = format.wBitsPerSample;
    pcm.samplesPerSecond = format.nSamplesPerSec;
    // The mixer steps through the data by its own BlockAlign, so a differing one is refused:
    // 16-bit stereo must say 4.
    if (format.nBlockAlign != pcm.BlockAlign())
        return std::nullopt;
    return pcm;
}

} // namespace platform::dsound
