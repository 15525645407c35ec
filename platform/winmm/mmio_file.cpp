/*
 * Reads memory and disk files through one pointer, size and position. The two factories differ
 * only in who owns the bytes: the caller, or owned_. Read then serves both and clamps each request
 * to what is left.
 */
#include "platform/winmm/mmio_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform::winmm {

MmioFile MmioFile::OverMemory(const uint8_t *bytes, size_t size) {
    MmioFile file;
    file.bytes_ = bytes;
    file.size_ = size;
    return file;
}

std::optional<MmioFile> MmioFile::ReadDiskFile(const std::string &path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> stream(std::fopen(path.c_str(), "rb"),
                                                            &std::fclose);
    if (!stream || std::fseek(stream.get(), 0, SEEK_END) != 0)
        return std::nullopt;
    long length = std::ftell(stream.get());
    // File offsets of the multimedia functions are LONGs.
    if (length < 0 || length > 0x7FFFFFFFL || std::fseek(stream.get(), 0, SEEK_SET) != 0)
        return std::nullopt;
    MmioFile file;
    file.owned_.resize(static_cast<size_t>(length));
    if (std::fread(file.owned_.data(), 1, file.owned_.size(), stream.get()) != file.owned_.size())
        return std::nullopt;
    // Set only after the resize, which may reallocate; moving the file later hands over the
    // vector's storage, so the pointer stays valid.
    file.bytes_ = file.owned_.data();
    file.size_ = file.owned_.size();
    return file;
}

size_t MmioFile::Read(void *destination, size_t count) {
    if (position_ >= size_)
        return 0;
    // Position is below size here, so this cannot wrap: size 100 at position 90 leaves 10, and a
    // request for 16 returns 10.
    size_t available = size_ - static_cast<size_t>(position_);
    size_t taken = std::min(count, available);
    if (taken > 0)
        std::memcpy(destination, bytes_ + position_, taken);
    position_ += taken;
    return taken;
}

} // namespace platform::winmm
