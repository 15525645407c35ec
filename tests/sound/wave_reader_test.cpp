// Reading waves: the "fmt " chunk's sizes, chunks to skip, and malformed data
// refused without leaks or reads beyond the resource.
#include "sound_fixture.h"

#include <cstdlib>

namespace sound_test {
namespace {

// Hands waves built in memory to DSReadWave and checks the format block, data block and size that
// come back. Read registers the bytes as a resource and leaves the results in fixture members,
// where the checks and TearDown reach them. TearDown frees the blocks still held, so a test that
// reads successfully twice must free and null the first pair in between. Malformed waves take the
// same path and are then also given to DSLoadSound.
class WaveReaderTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        ASSERT_EQ(DSInit(kWindow), 1);
    }

    // DSReadWave on a resource holding `bytes`; the blocks are kept for checks.
    int Read(const std::string &bytes) {
        // The counter gives each wave in a test its own resource name, so a read never picks up an
        // earlier wave's bytes. It is left at the last number so that a caller can rebuild the
        // name.
        AddWave("SND_TEST" + std::to_string(++count_), bytes);
        return DSReadWave(("SND_TEST" + std::to_string(count_)).c_str(), &size_, &format_, &data_);
    }
    void TearDown() override {
        // Freeing null does nothing, so this also serves tests whose reads were refused.
        std::free(format_);
        std::free(data_);
        SoundTest::TearDown();
    }

    // Meaningful only after a successful read, when size_ counts the bytes at data_.
    std::string Data() const { return std::string(static_cast<const char *>(data_), size_); }

    uint32_t size_ = 0;
    WAVEFORMATEX *format_ = nullptr;
    void *data_ = nullptr;
    int count_ = 0;
};

TEST_F(WaveReaderTest, ASixteenByteFormatGetsAZeroCbSize) {
    // Non-zero bytes after the chunk would show if they were read as cbSize.
    std::string wave =
        Riff("WAVE", Chunk("fmt ", PcmFormat(2, 44100, 16)) + Chunk("data", "\x01\x02\x03\x04"s)) +
        "\xFF\xFF";
    ASSERT_EQ(Read(wave), 1);
    EXPECT_EQ(format_->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format_->nChannels, 2);
    EXPECT_EQ(format_->nSamplesPerSec, 44100u);
    // 2 channels of 16 bits make a 4-byte block, and 44100 * 4 = 176400.
    EXPECT_EQ(format_->nAvgBytesPerSec, 176400u);
    EXPECT_EQ(format_->nBlockAlign, 4);
    EXPECT_EQ(format_->wBitsPerSample, 16);
    EXPECT_EQ(format_->cbSize, 0);
    EXPECT_EQ(size_, 4u);
    EXPECT_EQ(Data(), "\x01\x02\x03\x04"s);
}

TEST_F(WaveReaderTest, LongerFormatsAreReadWholeAndOtherChunksSkipped) {
    // An 18-byte format, a "fact" chunk, an odd-sized chunk before the data.
    std::string extended = PcmFormat(1, 22050, 8) + Le16(0);
    // "odd" takes 3 bytes and a pad byte, so a reader stepping by the stated size alone would look
    // for the next header one byte early and miss "data". The data is odd too: its 5 bytes must
    // come back without the pad.
    ASSERT_EQ(Read(Riff("WAVE", Chunk("fmt ", extended) + Chunk("fact", Le32(5)) +
                                    Chunk("note", "odd") + Chunk("data", "abcde"))),
              1);
    EXPECT_EQ(format_->nSamplesPerSec, 22050u);
    EXPECT_EQ(format_->cbSize, 0);
    EXPECT_EQ(Data(), "abcde");
    std::free(format_), std::free(data_);
    // The next read reuses these members; if it failed, stale pointers would be freed again in
    // TearDown.
    format_ = nullptr, data_ = nullptr;

    // A 20-byte format keeps its two extra bytes behind the WAVEFORMATEX.
    std::string withExtra = PcmFormat(1, 8000, 8) + Le16(2) + "XY";
    ASSERT_EQ(Read(Riff("WAVE", Chunk("fmt ", withExtra) + Chunk("data", "abcd"))), 1);
    EXPECT_EQ(format_->cbSize, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(format_ + 1), 2), "XY");
}

TEST_F(WaveReaderTest, MalformedWavesAreRefused) {
    const std::string fmt = Chunk("fmt ", PcmFormat(1, 8000, 8));
    const std::string data = Chunk("data", "abcd");
    std::string zeroChannels = PcmFormat(1, 8000, 8), zeroAlign = PcmFormat(1, 8000, 8);
    // Bytes 2 and 12 are the low bytes of the channel count and the block align. Both values are 1
    // here, so clearing the low byte makes the whole field zero.
    zeroChannels[2] = 0;
    zeroAlign[12] = 0;
    // ChunkClaiming misstates only the inner chunk's size, while Riff around it still states the
    // true total. "fmt beyond the data" claims 18 bytes where 16 remain. In "data outside the
    // RIFF" the chunk is present in the resource but lies past the end the RIFF header gives.
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"not RIFF", "RIFX" + Le32(16) + "WAVE" + fmt.substr(0, 8)},
        {"another form", Riff("AVI ", fmt + data)},
        {"cut in the RIFF header", "RIFF\x20\0\0\0WA"s},
        {"cut in a chunk header", Riff("WAVE", fmt) + "dat"},
        {"no fmt chunk", Riff("WAVE", data)},
        {"fmt shorter than 16",
         Riff("WAVE", Chunk("fmt ", PcmFormat(1, 8000, 8).substr(0, 14)) + data)},
        {"fmt absurdly large",
         Riff("WAVE", ChunkClaiming("fmt ", 0xFFFFFF00u, PcmFormat(1, 8000, 8)))},
        {"fmt beyond the data", Riff("WAVE", ChunkClaiming("fmt ", 18, PcmFormat(1, 8000, 8)))},
        {"zero channels", Riff("WAVE", Chunk("fmt ", zeroChannels) + data)},
        {"zero block align", Riff("WAVE", Chunk("fmt ", zeroAlign) + data)},
        {"not PCM", Riff("WAVE", Chunk("fmt ", PcmFormat(1, 8000, 8, 3)) + data)},
        {"24 bits", Riff("WAVE", Chunk("fmt ", PcmFormat(1, 8000, 24)) + data)},
        {"three channels", Riff("WAVE", Chunk("fmt ", PcmFormat(3, 8000, 8)) + data)},
        {"no data chunk", Riff("WAVE", fmt)},
        {"data before fmt", Riff("WAVE", data + fmt)},
        {"empty data", Riff("WAVE", fmt + Chunk("data", ""))},
        {"data beyond the file", Riff("WAVE", fmt + ChunkClaiming("data", 100, "abcd"))},
        {"data larger than any buffer",
         Riff("WAVE", fmt + ChunkClaiming("data", 0x10000000u, "ab"))},
        {"data outside the RIFF", Riff("WAVE", fmt) + data},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A value no case would produce, set again for each one, shows that a refused read leaves
        // the size untouched.
        size_ = 123;
        EXPECT_EQ(Read(c.bytes), 0);
        EXPECT_EQ(size_, 123u);
        EXPECT_EQ(format_, nullptr);
        EXPECT_EQ(data_, nullptr);

        // Loading it gives id 0 and no buffer.
        uint32_t id = 77;
        // count_ still names the resource Read has just added; id starts non-zero so that the 0
        // must have been written by the call.
        EXPECT_EQ(DSLoadSound(("SND_TEST" + std::to_string(count_)).c_str(), &id), 0);
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(g_DS.buffers, nullptr);
    }
}

} // namespace
} // namespace sound_test
