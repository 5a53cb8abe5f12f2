#include "library/Files.h"

#include "library/Paths.h"
#include "ui/Win32.h"

#include <vector>

namespace {

class UniqueFile {
public:
    explicit UniqueFile(HANDLE h) : h_(h) {}
    ~UniqueFile() { Close(); }
    UniqueFile(const UniqueFile&) = delete;
    UniqueFile& operator=(const UniqueFile&) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }
    bool Close() {
        const bool ok = !Valid() || CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

} // namespace

std::string ReadWholeFile(const std::string& path) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        throw EFOpenError(path);
    std::string bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 31))
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    std::vector<char> chunk(1 << 16);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr))
            throw EStreamError("Stream read error");
        if (got == 0)
            break;
        bytes.append(chunk.data(), got);
    }
    return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // A read-only file is not to be replaced, as opening it for writing would fail.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw EFCreateError(path);
    // A name of this process's own beside the target: one open, no search for a
    // free name, and never a ".tvm" or ".cfg" that a listing would pick up.
    const std::string tempPath = path + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
    bool written = true;
    {
        UniqueFile file(CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid())
            throw EFCreateError(path);
        std::size_t done = 0;
        while (written && done < bytes.size()) {
            const DWORD part =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            DWORD put = 0;
            written =
                WriteFile(file.Get(), bytes.data() + done, part, &put, nullptr) && put == part;
            done += put;
        }
        // On disk before it takes the old file's place, so a crash never leaves
        // an empty file where a whole one stood.
        written = written && FlushFileBuffers(file.Get());
        written = file.Close() && written;
    }
    if (!written) {
        DeleteFileA(tempPath.c_str());
        throw EStreamError("Stream write error");
    }
    if (!MoveFileExA(tempPath.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(tempPath.c_str());
        throw EFCreateError(path);
    }
}
