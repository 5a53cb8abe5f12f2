#include "base/Files.h"

#include "base/Paths.h"
#include "base/Retry.h"
#include "base/TestHooks.h"
#include "base/WinApi.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

class UniqueFile {
public:
    explicit UniqueFile(HANDLE h) : h_(h) {}
    ~UniqueFile() { Close(); }
    UniqueFile(const UniqueFile&) = delete;
    UniqueFile& operator=(const UniqueFile&) = delete;
    UniqueFile(UniqueFile&& other) noexcept : h_(other.h_) { other.h_ = INVALID_HANDLE_VALUE; }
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

// Failures that another program's hold on the file explains, and that end
// once it lets go.
bool HeldByAnother() {
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

bool Retrying(const std::function<bool()>& attempt) {
    return WithRetries(attempt, HeldByAnother, [](unsigned ms) { Sleep(ms); });
}

HANDLE OpenWithRetries(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
    HANDLE h = INVALID_HANDLE_VALUE;
    WithRetries(
        [&] {
            h = CreateFileW(path.c_str(), access, share, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
            return h != INVALID_HANDLE_VALUE;
        },
        [&] {
            // A folder is refused for good, not for a moment.
            const DWORD error = GetLastError();
            const DWORD attributes = GetFileAttributesW(path.c_str());
            SetLastError(error);
            return HeldByAnother() && (attributes == INVALID_FILE_ATTRIBUTES ||
                                       !(attributes & FILE_ATTRIBUTE_DIRECTORY));
        },
        [](unsigned ms) { Sleep(ms); });
    return h;
}

} // namespace

std::string ReadWholeFile(const std::wstring& path) {
    UniqueFile file(OpenWithRetries(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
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
// stays hidden and keeps its other attributes. The file first grows to its
// final size and that reaches the disk, so a full disk fails before a single
// old byte is overwritten.
void WriteInPlace(const std::wstring& path, std::string_view bytes) {
    UniqueFile file(OpenWithRetries(path, GENERIC_WRITE, 0, OPEN_ALWAYS));
    if (!file.Valid())
        throw EFCreateError(path);
    LARGE_INTEGER size{};
    LARGE_INTEGER final{};
    final.QuadPart = static_cast<LONGLONG>(bytes.size());
    const bool grown = !TAVIMOR_TEST_REFUSES("growing the file") &&
                       GetFileSizeEx(file.Get(), &size) &&
                       (size.QuadPart >= final.QuadPart ||
                        (SetFilePointerEx(file.Get(), final, nullptr, FILE_BEGIN) &&
                         SetEndOfFile(file.Get()) && FlushFileBuffers(file.Get())));
    if (!grown)
        throw EStreamError("Stream write error");
    const LARGE_INTEGER start{};
    const bool written = SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN) &&
                         WriteAll(file.Get(), bytes) && SetEndOfFile(file.Get()) &&
                         FlushFileBuffers(file.Get());
    if (!file.Close() || !written)
        throw EStreamError("Stream write error");
}

// A new file beside the target, under a name no other file has: this
// process's number and a count, created only where nothing is (a file left by
// an earlier process of the same number is passed over, not overwritten).
UniqueFile CreateTemporary(const std::wstring& path, DWORD attributes, std::wstring& name) {
    static unsigned counter = 0;
    for (int tries = 0; tries < 100; ++tries) {
        name = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++counter) + L".tmp";
        if (TAVIMOR_TEST_REFUSES("temporary file")) {
            SetLastError(ERROR_ACCESS_DENIED);
            return UniqueFile(INVALID_HANDLE_VALUE);
        }
        if (TAVIMOR_TEST_REFUSES("temporary file, disk full")) {
            SetLastError(ERROR_DISK_FULL);
            return UniqueFile(INVALID_HANDLE_VALUE);
        }
        UniqueFile file(
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr));
        if (file.Valid() || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return UniqueFile(INVALID_HANDLE_VALUE);
}

} // namespace

void WriteFileAtomically(const std::wstring& path, std::string_view bytes) {
    // A read-only file is not to be replaced, as opening it for writing would fail.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw EFCreateError(path);
    // The new file is born with the attributes a user sets on the old one
    // (hidden, say), so the replacement has them from its first moment.
    constexpr DWORD kUsers =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kUsers;
    std::wstring tempPath;
    bool written = true;
    {
        UniqueFile file = CreateTemporary(path, kept ? kept : FILE_ATTRIBUTE_NORMAL, tempPath);
        if (!file.Valid()) {
            // Only a folder that refuses new files is written in place; a full
            // disk or a name too long leaves the old file as it is.
            if (GetLastError() == ERROR_ACCESS_DENIED) {
                WriteInPlace(path, bytes);
                return;
            }
            throw EFCreateError(path);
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
    // A program that holds the old file for a moment (without letting others
    // delete it) makes the replacement fail until it lets go.
    if (!Retrying([&] {
            return MoveFileExW(tempPath.c_str(), path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
        })) {
        DeleteFileW(tempPath.c_str());
        throw EFCreateError(path);
    }
}
