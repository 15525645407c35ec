// The multimedia-file functions of "winmm.dll": opening memory and disk files
// and walking their RIFF chunks. They are not linked under their Windows
// names; the program finds them through LoadLibraryA and GetProcAddress.
#include "platform/winmm/mmio_file.h"
#include "platform/win32/file_names.h"
#include "platform/win32/modules.h"

#include <mmsystem.h>

#include <iterator>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>

namespace platform::winmm {
namespace {

// Open files by handle, so that a stale or foreign handle is refused rather
// than followed.
class OpenFiles {
public:
    HMMIO Add(MmioFile file) {
        auto owned = std::make_unique<MmioFile>(std::move(file));
        HMMIO handle = reinterpret_cast<HMMIO>(owned.get());
        std::lock_guard<std::mutex> lock(mutex_);
        files_.emplace(handle, std::move(owned));
        return handle;
    }
    MmioFile *Find(HMMIO handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = files_.find(handle);
        return found == files_.end() ? nullptr : found->second.get();
    }
    bool Remove(HMMIO handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        return files_.erase(handle) == 1;
    }

private:
    std::mutex mutex_;
    std::unordered_map<HMMIO, std::unique_ptr<MmioFile>> files_;
};

OpenFiles &Files() {
    static OpenFiles files;
    return files;
}

HMMIO Fail(LPMMIOINFO info, UINT error) {
    if (info)
        info->wErrorRet = error;
    return nullptr;
}

bool ReadDword(MmioFile &file, DWORD *value) {
    return file.Read(value, sizeof(*value)) == sizeof(*value);
}

bool HasFormType(FOURCC id) {
    return id == FOURCC_RIFF || id == FOURCC_LIST;
}

bool Matches(const MMCKINFO &found, const MMCKINFO &wanted, UINT flags) {
    if (flags & MMIO_FINDRIFF)
        return found.ckid == FOURCC_RIFF && found.fccType == wanted.fccType;
    if (flags & MMIO_FINDLIST)
        return found.ckid == FOURCC_LIST && found.fccType == wanted.fccType;
    if (flags & MMIO_FINDCHUNK)
        return found.ckid == wanted.ckid;
    return true; // no search: the chunk at the current position
}

// Chunks are padded to an even size.
uint64_t ChunkEnd(const MMCKINFO &chunk) {
    return uint64_t(chunk.dwDataOffset) + chunk.cksize + (chunk.cksize & 1);
}

HMMIO WINAPI Open(LPSTR fileName, LPMMIOINFO info, DWORD openFlags) {
    if (info)
        info->wErrorRet = 0;
    HMMIO handle = nullptr;
    if (info && info->fccIOProc == FOURCC_MEM) {
        // Only a caller-supplied buffer: growing memory files are not offered.
        if (!info->pchBuffer || info->cchBuffer <= 0 || (openFlags & MMIO_CREATE))
            return Fail(info, MMSYSERR_INVALPARAM);
        handle =
            Files().Add(MmioFile::OverMemory(reinterpret_cast<const uint8_t *>(info->pchBuffer),
                                             static_cast<size_t>(info->cchBuffer)));
    } else {
        if (info && (info->fccIOProc != 0 || info->pIOProc))
            return Fail(info, MMIOERR_CANNOTOPEN); // no other I/O procedures
        if (!fileName)
            return Fail(info, MMSYSERR_INVALPARAM);
        // Disk files are read-only here.
        if ((openFlags & MMIO_RWMODE) != MMIO_READ || (openFlags & MMIO_CREATE))
            return Fail(info, MMIOERR_CANNOTOPEN);
        std::optional<MmioFile> file = MmioFile::ReadDiskFile(MapFileName(fileName));
        if (!file)
            return Fail(info, MMIOERR_FILENOTFOUND);
        handle = Files().Add(std::move(*file));
    }
    if (info)
        info->hmmio = handle;
    return handle;
}

MMRESULT WINAPI Close(HMMIO file, UINT) {
    return Files().Remove(file) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

LONG WINAPI Read(HMMIO handle, HPSTR buffer, LONG count) {
    MmioFile *file = Files().Find(handle);
    if (!file || count < 0 || (count > 0 && !buffer))
        return -1;
    return static_cast<LONG>(file->Read(buffer, static_cast<size_t>(count)));
}

MMRESULT WINAPI Descend(HMMIO handle, LPMMCKINFO chunk, const MMCKINFO *parent, UINT flags) {
    MmioFile *file = Files().Find(handle);
    if (!file)
        return MMSYSERR_INVALHANDLE;
    if (!chunk)
        return MMSYSERR_INVALPARAM;
    // The search stays inside the parent chunk, or the file.
    uint64_t end = parent ? uint64_t(parent->dwDataOffset) + parent->cksize : file->Size();
    for (;;) {
        uint64_t start = file->Position();
        MMCKINFO found = {};
        if (start + 8 > end || !ReadDword(*file, &found.ckid) || !ReadDword(*file, &found.cksize))
            return MMIOERR_CHUNKNOTFOUND;
        found.dwDataOffset = static_cast<DWORD>(start + 8);
        if (HasFormType(found.ckid) && (start + 12 > end || !ReadDword(*file, &found.fccType)))
            return MMIOERR_CHUNKNOTFOUND;
        if (Matches(found, *chunk, flags)) {
            *chunk = found;
            return MMSYSERR_NOERROR; // positioned at the data, after a form type
        }
        file->Seek(ChunkEnd(found));
    }
}

MMRESULT WINAPI Ascend(HMMIO handle, LPMMCKINFO chunk, UINT) {
    MmioFile *file = Files().Find(handle);
    if (!file)
        return MMSYSERR_INVALHANDLE;
    if (!chunk)
        return MMSYSERR_INVALPARAM;
    file->Seek(ChunkEnd(*chunk));
    return MMSYSERR_NOERROR;
}

static_assert(std::is_same_v<decltype(&Open), decltype(&::mmioOpenA)> &&
                  std::is_same_v<decltype(&Close), decltype(&::mmioClose)> &&
                  std::is_same_v<decltype(&Read), decltype(&::mmioRead)> &&
                  std::is_same_v<decltype(&Descend), decltype(&::mmioDescend)> &&
                  std::is_same_v<decltype(&Ascend), decltype(&::mmioAscend)>,
              "the exports must have the signatures the program casts them to");

// Through void(*)(), the type the compiler accepts as "any function".
template <typename Function> FARPROC Export(Function *function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

} // namespace

ModuleExports Exports() {
    static const ModuleExport exports[] = {
        {"mmioOpenA", Export(&Open)},      {"mmioClose", Export(&Close)},
        {"mmioDescend", Export(&Descend)}, {"mmioAscend", Export(&Ascend)},
        {"mmioRead", Export(&Read)},
    };
    return {exports, std::size(exports)};
}

} // namespace platform::winmm
