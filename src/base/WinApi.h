#pragma once
// The one place that pulls in the Windows headers, with the same settings for
// every translation unit, and the text and path services every layer needs.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace base {

// Our own captions are UTF-8 in the source; category texts and paths are ANSI.
std::wstring Utf8ToWide(std::string_view text);
std::wstring AnsiToWide(std::string_view text);
std::string WideToAnsi(std::wstring_view text);

// The system's wall clock: milliseconds since 1970-01-01 00:00 UTC.
std::int64_t SystemUtcMs();

// The system's ANSI code page for the stored forms; start-up installs it.
void InstallSystemCodePage();

// Libraries come from the system folder only: a DLL of the same name beside
// the executable (a zip unpacked in Downloads) is never loaded. Called first
// thing at start; the libraries that are not known DLLs are loaded at run
// time through SystemFunction, never imported.
void LoadLibrariesFromSystemFolderOnly();
// A function of a system library, loaded from the system folder at the first
// call; null when the system has no such function.
FARPROC SystemFunction(const wchar_t* library, const char* name);
template <class Fn> Fn SystemFunctionAs(const wchar_t* library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(SystemFunction(library, name)));
}

// The build number of the running Windows, as the kernel tells it (not as
// a compatibility shim would); 0 when it cannot be had.
unsigned WindowsBuild();

// Full path of the running executable.
std::wstring ExeNameWide();

// True for an existing file; a folder of that name is not one.
bool IsExistingFile(const std::wstring& path);

// A file as the file system knows it, whatever path reaches it: a mapped
// drive, "subst" or a junction give one file several path texts.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
    bool Known() const { return volume != 0 || index != 0; }
};
// The identity of an open file; unknown (zero) where the file system gives none.
FileId FileIdOf(HANDLE file);
// A known identity as text that fits a file's or a kernel object's name:
// "<volume serial>-<file index>" in hexadecimal digits.
std::wstring FileIdText(const FileId& id);
// The identity text of the file or folder at the path, or the path as an
// object name where it cannot be opened or gives no identity.
std::wstring FileIdentityText(const std::wstring& path);
// A text as part of a kernel object's name, one for every spelling Windows
// takes for the same file or key: in capitals, with "/" for "\", which a
// name may not hold past its namespace.
std::wstring ObjectNameText(std::wstring text);

struct HandleCloser {
    void operator()(HANDLE h) const noexcept {
        if (h && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};
// A kernel handle (file, mutex, process), closed with the guard.
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct FindCloser {
    void operator()(HANDLE h) const noexcept {
        if (h && h != INVALID_HANDLE_VALUE)
            FindClose(h);
    }
};
// A directory search, closed with the guard.
using UniqueFind = std::unique_ptr<void, FindCloser>;

} // namespace base
