#pragma once
// What the file layer's parts share below its public face: a file handle's
// guard and its checked close, whole reads and writes through a handle, the
// deletion of an open file, names compared as the file system compares them.

#include "base/WinApi.h"

#include <string>
#include <string_view>

namespace files {

// A file handle, as CreateFileW gives it: INVALID_HANDLE_VALUE, not null,
// where it failed, so a test of the guard alone would take a failure for a file.
inline bool Opened(const base::UniqueHandle& file) {
    return file && file.get() != INVALID_HANDLE_VALUE;
}
// Closes the file now and tells whether the system took it: a write that
// reaches the disk only at the close fails there.
bool CloseChecked(base::UniqueHandle& file);

// Two names equal as the file system takes them: letter case ignored.
bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b);

// The bytes the file holds, read from its start straight into their string;
// where no size is known (a device, say), chunks until the end. False with
// the system's error when a read fails.
bool ReadAll(HANDLE file, std::string& bytes, DWORD& error);

// Writes go in blocks of this size, so that the test build can stop a
// rewrite between two of them as a process ended from outside would.
inline constexpr std::size_t kBlock = 1u << 16;
// Writes every byte at the file's position; the test build may refuse a
// block by its name, as a full disk would.
bool WriteAll(HANDLE file, std::string_view bytes, const char* blockName = nullptr);

// The file goes when its last handle closes.
bool MarkForDeletion(HANDLE file);

} // namespace files
