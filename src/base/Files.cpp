#include "base/Files.h"

#include "base/FileHandles.h"
#include "base/Retry.h"
#include "base/TestHooks.h"
#include "base/WinApi.h"
#include "base/Words.h"

namespace {

using files::Opened;

bool Gone(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A new file beside the target, under a name no other file has: this
// process's number and a count, created only where nothing is (a file left by
// an earlier process of the same number is passed over, not overwritten).
base::UniqueHandle CreateTemporary(const std::wstring& path, DWORD attributes, std::wstring& name) {
    static unsigned counter = 0;
    for (int tries = 0; tries < 100; ++tries) {
        name = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++counter) + L".tmp";
        if (TAVIMOR_TEST_REFUSES("temporary file")) {
            SetLastError(ERROR_ACCESS_DENIED);
            return {};
        }
        if (TAVIMOR_TEST_REFUSES("temporary file, disk full")) {
            SetLastError(ERROR_DISK_FULL);
            return {};
        }
        base::UniqueHandle file(
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr));
        if (Opened(file) || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return {};
}

// On disk before it takes the old file's place, so a crash never leaves an
// empty file where a whole one stood. The file is closed either way; one that
// could not be filled is deleted.
void FillTemporary(base::UniqueHandle& file, const std::wstring& path, const std::wstring& tempPath,
                   std::string_view bytes) {
    DWORD error = 0;
    const bool written = files::WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
    if (!written)
        error = GetLastError();
    if (!files::CloseChecked(file) && written)
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(tempPath.c_str());
        throw EStreamError(Word(TWord::StreamWriteError), path, error);
    }
}
} // namespace

std::string ReadWholeFile(const std::wstring& path) {
    for (bool settled = false;; settled = true) {
        DWORD error = 0;
        base::UniqueHandle file =
            files::OpenRetrying(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, nullptr, error);
        if (!Opened(file))
            throw EFOpenError(path, error);
        if (!settled) {
            // The rewrite that left it cut takes the file for itself.
            const files::TPendingRewrite pending(path, file.get());
            if (pending.Found()) {
                file.reset();
                if (!pending.Settle(error))
                    throw EUnfinishedRewrite(path, error);
                continue;
            }
        }
        // A program that locked a range of the file (a database, a sync
        // client) lets it go as another holds the whole file.
        std::string bytes;
        if (!WithRetries([&] { return files::ReadAll(file.get(), bytes, error); },
                         [&] { return files::WorthWaitingFor(path, error, false); },
                         files::PauseBetweenTries))
            throw EStreamError(Word(TWord::StreamReadError), path, error);
        return bytes;
    }
}

void WriteFileAtomically(const std::wstring& path, std::string_view bytes, TIfMissing ifMissing) {
    const bool mayCreate = ifMissing == TIfMissing::Create;
    files::TWriting writing(path);
    // A read-only file is not to be replaced, as opening it for writing would fail.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (!mayCreate && Gone(path))
        throw EFOpenError(path, ERROR_FILE_NOT_FOUND);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw EFCreateError(path, ERROR_ACCESS_DENIED);
    // The new file is born with the attributes a user sets on the old one
    // (hidden, say), so the replacement has them from its first moment.
    constexpr DWORD kUsers =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kUsers;
    std::wstring tempPath;
    DWORD error = 0;
    {
        base::UniqueHandle file =
            CreateTemporary(path, kept ? kept : FILE_ATTRIBUTE_NORMAL, tempPath);
        if (!Opened(file)) {
            error = GetLastError();
            // Only a folder that refuses new files is written in place; a full
            // disk or a name too long leaves the old file as it is.
            if (error != ERROR_ACCESS_DENIED)
                throw EFCreateError(path, error);
            files::WriteInPlace(path, bytes, mayCreate, writing);
            if (!writing.Superseded())
                writing.Succeeded();
            return;
        }
        FillTemporary(file, path, tempPath, bytes);
    }
    // A program that holds the old file for a moment (without letting others
    // delete it) makes the replacement fail until it lets go. A file removed
    // meanwhile stays removed where the caller asked for that: the rename
    // would make it again.
    error = files::Retrying(path, true, &writing, [&] {
        if (!mayCreate && Gone(path)) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return false;
        }
        return MoveFileExW(tempPath.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    });
    if (writing.Superseded()) {
        DeleteFileW(tempPath.c_str());
        return;
    }
    if (error != 0) {
        DeleteFileW(tempPath.c_str());
        if (error == ERROR_FILE_NOT_FOUND)
            throw EFOpenError(path, error);
        throw EFCreateError(path, error);
    }
    writing.Succeeded();
}

void CreateFileWhole(const std::wstring& path, std::string_view bytes) {
    std::wstring tempPath;
    {
        base::UniqueHandle file = CreateTemporary(path, FILE_ATTRIBUTE_NORMAL, tempPath);
        if (!Opened(file))
            throw EFCreateError(path, GetLastError());
        FillTemporary(file, path, tempPath, bytes);
    }
    // The rename without replacing is the one step that both checks and takes
    // the name, so a file another program makes meanwhile is never written over.
    if (!MoveFileExW(tempPath.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(tempPath.c_str());
        throw EFCreateError(path, error == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : error);
    }
}
