#include "base/WinApi.h"

#include "base/CodePage.h"

#include <vector>

namespace base {

namespace {
std::wstring ToWide(UINT codePage, std::string_view text) {
    if (text.empty())
        return {};
    const int n =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}
} // namespace

std::wstring Utf8ToWide(std::string_view text) {
    return ToWide(CP_UTF8, text);
}
std::wstring AnsiToWide(std::string_view text) {
    return ToWide(CP_ACP, text);
}

std::string WideToAnsi(std::wstring_view text) {
    if (text.empty())
        return {};
    // Without best fit, a letter the code page lacks becomes "?" rather than a look-alike.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                      static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                        out.data(), n, nullptr, nullptr);
    return out;
}

namespace {
class TWin32CodePage : public TAnsiCodePage {
public:
    std::u16string ToUnicode(std::string_view bytes) const override {
        const std::wstring w = AnsiToWide(bytes);
        return std::u16string(w.begin(), w.end());
    }
    std::string FromUnicode(std::u16string_view text) const override {
        return WideToAnsi(std::wstring(text.begin(), text.end()));
    }
};
} // namespace

void InstallSystemCodePage() {
    static const TWin32CodePage system;
    SetSystemCodePage(&system);
}

std::wstring ExeNameWide() {
    // In a buffer that grows until the whole path fits: a long path may
    // exceed MAX_PATH.
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n < buf.size())
            return std::wstring(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

void LoadLibrariesFromSystemFolderOnly() {
    // Taken from the kernel at run time: Windows 7 has it only with an
    // update, and a program that imported it would not start without one.
    // There the current folder at least leaves the search.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (!setDefault || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");
}

FARPROC SystemFunction(const wchar_t* library, const char* name) {
    HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) {
        // A system without the search flag: the full path of the system folder.
        wchar_t folder[MAX_PATH] = L"";
        const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
        if (n == 0 || n >= MAX_PATH)
            return nullptr;
        module = LoadLibraryW((std::wstring(folder) + L"\\" + library).c_str());
    }
    return module ? GetProcAddress(module, name) : nullptr;
}

unsigned WindowsBuild() {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    static const auto getVersion = SystemFunctionAs<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion");
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!getVersion || getVersion(&info) != 0)
        return 0;
    return info.dwBuildNumber;
}

bool IsExistingFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FileId FileIdOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info))
        return {};
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::wstring FileIdText(const FileId& id) {
    wchar_t text[64];
    wsprintfW(text, L"%08lX-%08lX%08lX", static_cast<unsigned long>(id.volume),
              static_cast<unsigned long>(id.index >> 32),
              static_cast<unsigned long>(id.index & 0xFFFFFFFFu));
    return text;
}

std::wstring FileIdentityText(const std::wstring& path) {
    // Backup semantics open a folder as well as a file; no access is asked.
    const UniqueHandle file(
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.get() != INVALID_HANDLE_VALUE)
        if (const FileId id = FileIdOf(file.get()); id.Known())
            return FileIdText(id);
    return ObjectNameText(path);
}

std::wstring ObjectNameText(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    for (wchar_t& c : text)
        if (c == L'\\')
            c = L'/';
    return text;
}

std::int64_t SystemUtcMs() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100 ns from 1601, 11644473600 seconds before 1970.
    const auto ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
    return ticks / 10000 - 11644473600000LL;
}

} // namespace base
