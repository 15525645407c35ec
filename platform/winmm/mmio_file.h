// An open multimedia file: a run of bytes and a read position. A memory file
// reads the caller's buffer in place; a disk file is read whole at open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::winmm {

class MmioFile {
public:
    // A view of memory the caller keeps alive until the file is closed.
    static MmioFile OverMemory(const uint8_t *bytes, size_t size);
    // The whole file; nothing when it cannot be opened or read.
    static std::optional<MmioFile> ReadDiskFile(const std::string &path);

    // Move-only: a disk file's view points into its own bytes.
    MmioFile(MmioFile &&) = default;
    MmioFile &operator=(MmioFile &&) = default;
    MmioFile(const MmioFile &) = delete;
    MmioFile &operator=(const MmioFile &) = delete;

    size_t Size() const { return size_; }
    uint64_t Position() const { return position_; }
    // Positions may lie beyond the end; reading there gives nothing.
    void Seek(uint64_t position) { position_ = position; }
    // Copies up to `count` bytes from the position on and advances past them.
    size_t Read(void *destination, size_t count);

private:
    MmioFile() = default;

    std::vector<uint8_t> owned_;
    const uint8_t *bytes_ = nullptr;
    size_t size_ = 0;
    uint64_t position_ = 0;
};

} // namespace platform::winmm
