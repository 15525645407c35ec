// The multimedia-file functions as the program reaches them (by name from the
// module's exports): RIFF chunk walking in memory and disk files, bounds,
// padding, truncation and bad handles.
#include "platform/win32/modules.h"
#include "sound/wave_bytes.h"

#include <mmsystem.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using namespace wave_bytes;

// Scans the winmm export table for an exact, case-sensitive name. Function is not checked against
// the entry, so it must be the type of the function that is named. A missing export gives null,
// which SetUp reports.
template <typename Function> Function Lookup(const char *name) {
    platform::ModuleExports exports = platform::winmm::Exports();
    for (size_t i = 0; i < exports.count; ++i) {
        if (std::strcmp(exports.entries[i].name, name) == 0)
            return reinterpret_cast<Function>(
                reinterpret_cast<void (*)()>(exports.entries[i].address));
    }
    return nullptr;
}

// The member initialisers look up the five functions while the fixture is constructed, and SetUp
// then stops a test whose lookup failed, so test bodies call the pointers without checking them.
class MmioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(open_, nullptr);
        ASSERT_NE(close_, nullptr);
        ASSERT_NE(read_, nullptr);
        ASSERT_NE(descend_, nullptr);
        ASSERT_NE(ascend_, nullptr);
    }

    // A memory file over exactly these bytes, so that any overread shows.
    HMMIO OpenMemory(const std::string &bytes) {
        // The vector owns the bytes and the file is given a pointer to them, so a second call
        // replaces the storage: close one memory file before opening the next, as the truncation
        // loop does.
        memory_ = Bytes(bytes);
        MMIOINFO info = {};
        info.fccIOProc = FOURCC_MEM;
        info.pchBuffer = reinterpret_cast<HPSTR>(memory_.data());
        info.cchBuffer = LONG(memory_.size());
        return open_(nullptr, &info, MMIO_READWRITE);
    }

    std::string ReadString(HMMIO file, LONG count) {
        // The spare byte keeps the buffer non-empty for a count of 0. A failed read gives the
        // error text, distinct from the empty string of a read at the end of the file; count must
        // not be negative.
        std::vector<char> buffer(size_t(count) + 1);
        LONG got = read_(file, buffer.data(), count);
        return got < 0 ? "<error>" : std::string(buffer.data(), size_t(got));
    }

    decltype(&mmioOpenA) open_ = Lookup<decltype(&mmioOpenA)>("mmioOpenA");
    decltype(&mmioClose) close_ = Lookup<decltype(&mmioClose)>("mmioClose");
    decltype(&mmioRead) read_ = Lookup<decltype(&mmioRead)>("mmioRead");
    decltype(&mmioDescend) descend_ = Lookup<decltype(&mmioDescend)>("mmioDescend");
    decltype(&mmioAscend) ascend_ = Lookup<decltype(&mmioAscend)>("mmioAscend");
    std::vector<uint8_t> memory_;
};

// A search matches one field: fccType with MMIO_FINDRIFF, ckid with MMIO_FINDCHUNK. The rest stays
// zero for the descend to fill in.
MMCKINFO Wanted(FOURCC id, FOURCC type = 0) {
    MMCKINFO chunk = {};
    chunk.ckid = id;
    chunk.fccType = type;
    return chunk;
}

const FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
const FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

TEST_F(MmioTest, WalksTheChunksOfAMemoryFileAcrossOddSizedChunks) {
    // RIFF header 12, "fmt " 8+16, "junk" 8+3+pad: the data starts at 56.
    HMMIO file = OpenMemory(Riff("WAVE", Chunk("fmt ", PcmFormat(1, 22050, 8)) +
                                             Chunk("junk", "abc") + Chunk("data", "wxyz")) +
                            Chunk("tail", "12"));
    ASSERT_NE(file, nullptr);

    MMCKINFO riff = Wanted(0, kWave);
    ASSERT_EQ(descend_(file, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.fccType, kWave);
    // The size leaves out the RIFF's own 8-byte header: form type 4, fmt 24, junk 12 with its pad
    // byte and data 12 make 52, so the RIFF ends at 8 + 52 = 60, where the tail chunk begins.
    EXPECT_EQ(riff.cksize, 4u + 24u + 12u + 12u);
    EXPECT_EQ(riff.dwDataOffset, 8u);

    MMCKINFO data = Wanted(kData);
    ASSERT_EQ(descend_(file, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(data.cksize, 4u);
    EXPECT_EQ(data.dwDataOffset, 56u);
    EXPECT_EQ(ReadString(file, 2), "wx");

    // Ascending leaves the chunk wherever the read stopped; the RIFF's end
    // leads to the chunk after it.
    ASSERT_EQ(ascend_(file, &data, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(ascend_(file, &riff, 0), MMSYSERR_NOERROR);
    MMCKINFO next = Wanted(0);
    // With no search flag the descend takes the chunk at the current position, here offset 60, and
    // reports its id.
    ASSERT_EQ(descend_(file, &next, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(next.ckid, mmioFOURCC('t', 'a', 'i', 'l'));
    EXPECT_EQ(ReadString(file, 10), "12");
    EXPECT_EQ(close_(file, 0), MMSYSERR_NOERROR);
}

TEST_F(MmioTest, SearchesSkipOtherFormsAndStayInsideTheParent) {
    HMMIO file =
        OpenMemory(Riff("AVI ", Chunk("data", "no")) +
                   Riff("WAVE", Chunk("fmt ", PcmFormat(1, 8000, 8))) + Chunk("data", "outside"));
    ASSERT_NE(file, nullptr);
    MMCKINFO riff = Wanted(0, kWave);
    ASSERT_EQ(descend_(file, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    // The AVI form takes 8 + 14 bytes (form type 4, chunk header 8, contents 2), so the WAVE
    // header starts at 22 and its data offset is 30.
    EXPECT_EQ(riff.dwDataOffset, 8u + 14u + 8u);

    MMCKINFO data = Wanted(kData);
    EXPECT_EQ(descend_(file, &data, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    // Without the parent the search runs on to the end of the file.
    ASSERT_EQ(ascend_(file, &riff, 0), MMSYSERR_NOERROR);
    // The ascent has moved to the end of the WAVE form, wherever the failed search stopped. data
    // is used again, so that search must also have left its ckid intact.
    ASSERT_EQ(descend_(file, &data, nullptr, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(ReadString(file, 7), "outside");
    close_(file, 0);
}

TEST_F(MmioTest, TruncatedFilesFindNothingAndReadOnlyWhatIsThere) {
    // The s suffix keeps the zero bytes, where a plain literal would be cut at the first one. Two
    // entries cut the 12-byte RIFF header after 7 and 10 bytes.
    const std::string truncatedHeaders[] = {
        "",
        "RIF",
        "RIFF\x10\0\0"s,
        "RIFF\x10\0\0\0WA"s,
        Riff("WAVE", "") + "fmt", // a chunk header cut short
    };
    for (const std::string &bytes : truncatedHeaders) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // A memory file needs a buffer, so the empty case runs with a single byte instead.
        HMMIO file = OpenMemory(bytes.empty() ? "x" : bytes);
        ASSERT_NE(file, nullptr);
        MMCKINFO riff = Wanted(0, kWave);
        MMRESULT found = descend_(file, &riff, nullptr, MMIO_FINDRIFF);
        // Only the last entry has a whole WAVE header and goes on to the inner search; both routes
        // must end in the same error.
        if (found == MMSYSERR_NOERROR) {
            MMCKINFO chunk = Wanted(mmioFOURCC('f', 'm', 't', ' '));
            found = descend_(file, &chunk, &riff, MMIO_FINDCHUNK);
        }
        EXPECT_EQ(found, MMIOERR_CHUNKNOTFOUND);
        close_(file, 0);
    }

    // A chunk that claims more than the file holds: the read stops at the end.
    HMMIO file = OpenMemory(Riff("WAVE", ChunkClaiming("data", 1000, "abcd")));
    MMCKINFO riff = Wanted(0, kWave), data = Wanted(kData);
    ASSERT_EQ(descend_(file, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    ASSERT_EQ(descend_(file, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(data.cksize, 1000u);
    EXPECT_EQ(ReadString(file, 1000), "abcd");
    EXPECT_EQ(ReadString(file, 1), "");
    close_(file, 0);
}

TEST_F(MmioTest, OpensDiskFilesByWindowsStyleNames) {
    namespace fs = std::filesystem;
    fs::path directory = fs::temp_directory_path() / ("mmio_test_" + std::to_string(getpid()));
    fs::create_directories(directory / "Sounds");
    std::ofstream(directory / "Sounds" / "Call.Wav", std::ios::binary) << MonoWave8(8000, "ab");

    // Separators and letter case both differ from the names created above (Sounds, Call.Wav), so
    // on a case-sensitive file system the open must translate backslashes and ignore case.
    std::string windowsName = directory.string() + "\\SOUNDS\\call.WAV";
    HMMIO file = open_(windowsName.data(), nullptr, MMIO_READ);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff = Wanted(0, kWave), data = Wanted(kData);
    ASSERT_EQ(descend_(file, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    ASSERT_EQ(descend_(file, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(ReadString(file, 2), "ab");
    EXPECT_EQ(close_(file, 0), MMSYSERR_NOERROR);

    MMIOINFO info = {};
    std::string missing = directory.string() + "\\Sounds\\none.wav";
    EXPECT_EQ(open_(missing.data(), &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, UINT(MMIOERR_FILENOTFOUND));
    // Disk files are only read.
    EXPECT_EQ(open_(windowsName.data(), &info, MMIO_READWRITE), nullptr);
    EXPECT_NE(info.wErrorRet, 0u);
    fs::remove_all(directory);
}

TEST_F(MmioTest, RefusesBadHandlesAndMemoryWithoutABuffer) {
    HMMIO file = OpenMemory(MonoWave8(8000, "ab"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(close_(file, 0), MMSYSERR_NOERROR);
    MMCKINFO chunk = Wanted(kData);
    char byte = 0;
    EXPECT_EQ(close_(file, 0), MMSYSERR_INVALHANDLE);
    // mmioRead returns a byte count, so a bad handle shows as -1 here and as an error code from
    // the other calls.
    EXPECT_EQ(read_(file, &byte, 1), -1);
    EXPECT_EQ(descend_(file, &chunk, nullptr, MMIO_FINDCHUNK), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(ascend_(file, &chunk, 0), MMSYSERR_INVALHANDLE);

    MMIOINFO info = {};
    info.fccIOProc = FOURCC_MEM;
    EXPECT_EQ(open_(nullptr, &info, MMIO_READWRITE), nullptr);
    EXPECT_NE(info.wErrorRet, 0u);
}

} // namespace
