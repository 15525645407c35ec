// WAVE reading: the input is a wave resource read by DSReadWave through the
// multimedia file functions; an accepted wave's data lies inside the input.
#include "platform/dsound/testing.h"
#include "platform/testing/test_api.h"
#include "platform/win32/resource_table.h"
#include "sound/sound.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool started = [] {
        platform::test::Reset();
        platform::dsound::test::UseManualOutput(8000, 1);
        return DSInit(reinterpret_cast<HWND>(uintptr_t(1))) == 1;
    }();
    if (!started)
        std::abort();
    // Exactly the input's size on the heap, so that reading past it shows.
    std::vector<unsigned char> input(data, data + size);
    const platform::ResourceEntry entry = {{"WAVE", 0}, {"FUZZ", 0}, input.data(), input.size()};
    platform::ResourceTable previous = platform::SetResourceTable({&entry, 1});
    uint32_t length = 0;
    WAVEFORMATEX *format = nullptr;
    void *samples = nullptr;
    if (DSReadWave("FUZZ", &length, &format, &samples)) {
        if (length > size || (length > 0 && !memmem(input.data(), input.size(), samples,
                                                    std::min<size_t>(length, 16))))
            std::abort();
        std::free(format);
        std::free(samples);
    }
    platform::SetResourceTable(previous);
    return 0;
}
