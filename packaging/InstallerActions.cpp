// The installer's own action, in a library the package carries: before the
// installer replaces or removes Tavimor.exe, a copy of it that runs is asked
// to end ("Tavimor.exe /exit", which stores the settings and the ticks), and
// whether one did is kept in the private property TavimorWasRunning (which
// the command line cannot set), so that an upgrade starts the new program
// again afterwards.
//
// The action never fails the installation: a copy that cannot be ended
// leaves Windows Installer's own handling of a file in use (a replacement at
// the next restart), as before.
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <string>

namespace {

constexpr DWORD kWaitForExitSwitchMs = 45000; // beyond the program's own 30 s bound

class TMsiHandle {
public:
    explicit TMsiHandle(MSIHANDLE handle) : handle_(handle) {}
    ~TMsiHandle() {
        if (handle_)
            MsiCloseHandle(handle_);
    }
    TMsiHandle(const TMsiHandle&) = delete;
    TMsiHandle& operator=(const TMsiHandle&) = delete;
    MSIHANDLE get() const { return handle_; }

private:
    MSIHANDLE handle_;
};

class THandle {
public:
    explicit THandle(HANDLE handle) : handle_(handle) {}
    ~THandle() {
        if (handle_)
            CloseHandle(handle_);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// A text with the installer's [PROPERTY] references filled in.
std::wstring Formatted(MSIHANDLE install, const wchar_t* text) {
    const TMsiHandle record(MsiCreateRecord(0));
    MsiRecordSetStringW(record.get(), 0, text);
    DWORD size = 0;
    wchar_t empty[1] = L"";
    if (MsiFormatRecordW(install, record.get(), empty, &size) != ERROR_MORE_DATA)
        return {};
    std::wstring result(++size, L'\0');
    if (MsiFormatRecordW(install, record.get(), result.data(), &size) != ERROR_SUCCESS)
        return {};
    result.resize(size);
    return result;
}

// A line in the installer's log.
void Log(MSIHANDLE install, const std::wstring& text) {
    const TMsiHandle record(MsiCreateRecord(0));
    MsiRecordSetStringW(record.get(), 0, (L"Tavimor: " + text).c_str());
    MsiProcessMessage(install, INSTALLMESSAGE_INFO, record.get());
}

} // namespace

extern "C" __declspec(dllexport) UINT __stdcall EndRunningTavimor(MSIHANDLE install) {
    const std::wstring program = Formatted(install, L"[INSTALLDIR]Tavimor.exe");
    const DWORD attributes = GetFileAttributesW(program.c_str());
    if (program.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Log(install, L"no program at " + program);
        return ERROR_SUCCESS;
    }
    std::wstring line = L"\"" + program + L"\" /exit";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        Log(install, L"could not run " + line + L": error " + std::to_wstring(GetLastError()));
        return ERROR_SUCCESS;
    }
    const THandle process(started.hProcess);
    const THandle thread(started.hThread);
    DWORD code = WAIT_TIMEOUT;
    if (WaitForSingleObject(process.get(), kWaitForExitSwitchMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.get(), &code);
    Log(install, line + L" ended with " + std::to_wstring(code));
    // 0: a copy ran and ended having stored everything; ERROR_NOT_FOUND: none
    // ran. A copy that ended without storing its ticks or settings (1) ran
    // as well.
    if (code == 0 || code == 1)
        MsiSetPropertyW(install, L"TavimorWasRunning", L"1");
    return ERROR_SUCCESS;
}
