#include "base/Files.h"

#include "base/Paths.h"
#include "base/TestHooks.h"
#include "base/WinApi.h"

#include <algorithm>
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

std::string ReadWholeFile(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        throw EFOpenError(path);
    // The bytes the file holds as it is opened, read straight into their
    // string; where no size is known (a device, say), chunks until the end.
    std::string bytes;
    LARGE_INTEGER size{};
    const bool sized =
        GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 31);
    bytes.resize(sized ? static_cast<std::size_t>(size.QuadPart) : 0);
    std::size_t have = 0;
    for (;;) {
        if (!sized && have == bytes.size())
            bytes.resize(have + (1u << 16));
        if (have == bytes.size())
            break;
        DWORD got = 0;
        const DWORD room = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - have, 1u << 30));
        if (!ReadFile(file.Get(), bytes.data() + have, room, &got, nullptr))
            throw EStreamError("Stream read error");
        if (got == 0)
            break;
        have += got;
    }
    bytes.resize(have); // a file that shrank meanwhile, or the last chunk
    return bytes;
}

namespace {

bool WriteAll(HANDLE file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(file, bytes.data() + done, part, &put, nullptr) || put != part)
            return false;
        done += put;
    }
    return true;
}

// The target itself rewritten: for a folder that takes no new file but lets
// the user edit the files in it. Opened, not created, so that a hidden file
// stays hidden and keeps its other attributes.
void WriteInPlace(const std::wstring& path, std::string_view bytes) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        throw EFCreateError(path);
    const bool written =
        WriteAll(file.Get(), bytes) && SetEndOfFile(file.Get()) && FlushFileBuffers(file.Get());
    if (!file.Close() || !written)
        throw EStreamError("Stream write error");
}

} // namespace

void WriteFileAtomically(const std::wstring& path, std::string_view bytes) {
    // A read-only file is not to be replaced, as opening it for writing would fail.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw EFCreateError(path);
    // A name of this process's own beside the target: one open, no search for a
    // free name, and never a ".tvm" or ".cfg" that a listing would pick up.
    const std::wstring tempPath = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    // The new file is born with the attributes a user sets on the old one
    // (hidden, say), so the replacement has them from its first moment.
    constexpr DWORD kUsers =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kUsers;
    bool written = true;
    {
        UniqueFile file(TAVIMOR_TEST_REFUSES("temporary file")
                            ? INVALID_HANDLE_VALUE
                            : CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, kept ? kept : FILE_ATTRIBUTE_NORMAL,
                                          nullptr));
        if (!file.Valid()) {
            WriteInPlace(path, bytes);
            return;
        }
        // On disk before it takes the old file's place, so a crash never leaves
        // an empty file where a whole one stood.
        written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
        written = file.Close() && written;
    }
    if (!written) {
        DeleteFileW(tempPath.c_str());
        throw EStreamError("Stream write error");
    }
    if (!MoveFileExW(tempPath.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(tempPath.c_str());
        throw EFCreateError(path);
    }
}
