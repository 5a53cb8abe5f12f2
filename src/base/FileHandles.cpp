/*
 * Wraps Win32 handle calls so that a partial result becomes a plain yes or no. Reading and writing
 * loop until the whole run of bytes is through. Reading hands its error back in a parameter;
 * writing, closing and marking for deletion leave theirs in GetLastError, to be fetched before
 * another system call replaces it.
 */
#include "base/FileHandles.h"

#include "base/TestHooks.h"

#include <algorithm>

namespace files {

bool CloseChecked(base::UniqueHandle& file) {
    // release() empties the guard first, so its destructor cannot close the handle a second time;
    // a guard without an open file counts as closed.
    return !Opened(file) || CloseHandle(file.release()) != FALSE;
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool ReadAll(HANDLE file, std::string& bytes, DWORD& error) {
    const LARGE_INTEGER start{};
    LARGE_INTEGER size{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
        error = GetLastError();
        return false;
    }
    // Size 0, an unknown size and 2 GiB or more go in chunks: 70000 bytes fill 65536, the buffer
    // grows to 131072, and a read of 0 ends it.
    const bool sized =
        GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 31);
    bytes.resize(sized ? static_cast<std::size_t>(size.QuadPart) : 0);
    std::size_t have = 0;
    for (;;) {
        if (!sized && have == bytes.size())
            bytes.resize(have + (1u << 16));
        if (have == bytes.size())
            break;
        DWORD got = 0;
        const DWORD room = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - have, 1u << 30));
        if (!ReadFile(file, bytes.data() + have, room, &got, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (got == 0)
            break;
        have += got;
    }
    bytes.resize(have); // a file that shrank meanwhile, or the last chunk
    return true;
}

bool WriteAll(HANDLE file, std::string_view bytes, const char* blockName) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (blockName && TAVIMOR_TEST_REFUSES(blockName)) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        const DWORD part = static_cast<DWORD>(std::min(bytes.size() - done, kBlock));
        DWORD put = 0;
        if (!WriteFile(file, bytes.data() + done, part, &put, nullptr))
            return false;
        // WriteFile reports a short write as success, so an error is set here for callers that
        // read GetLastError.
        if (put != part) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += put;
    }
    return true;
}

// The handle must have been opened with DELETE access.
bool MarkForDeletion(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

} // namespace files
