#include "base/FileRetry.h"

#include "base/FileHandles.h"
#include "base/Retry.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include <algorithm>
#include <vector>

namespace {

struct TPauseSetting {
    std::function<void(unsigned)> pause;
    DWORD thread = 0;
};

TPauseSetting& PauseSetting() {
    static TPauseSetting setting;
    return setting;
}

std::vector<files::TWriting*>& Writings() {
    thread_local std::vector<files::TWriting*> stack;
    return stack;
}

constexpr LONG kStatusAccessDenied = static_cast<LONG>(0xC0000022);

// The status of the last native call of this thread, which tells apart the
// refusals that the system reports alike as "access denied"; 0 where the
// system does not keep it.
LONG LastNtStatus() {
    using Fn = LONG(WINAPI*)();
    static const Fn fn = base::SystemFunctionAs<Fn>(L"ntdll.dll", "RtlGetLastNtStatus");
    return fn ? fn() : 0;
}

// A file whose deletion waits for its last handle refuses every new open,
// even one that asks for nothing but its attributes, which rights that deny
// reading or writing still grant (through the folder's listing right).
bool DeletePending(const std::wstring& path) {
    const base::UniqueHandle probe(CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (files::Opened(probe) || GetLastError() != ERROR_ACCESS_DENIED)
        return false;
    return LastNtStatus() != kStatusAccessDenied;
}

// A rename over a file that another program has open is refused as "access
// denied" too. The rights to replace it are there when the file could be
// opened for deletion with everything shared, or when only another handle's
// sharing stood in the way.
bool HeldOpen(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    const base::UniqueHandle probe(
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr));
    return files::Opened(probe) || GetLastError() == ERROR_SHARING_VIOLATION;
}

} // namespace

std::function<void(unsigned)> SetFileRetryPause(std::function<void(unsigned)> pause) {
    TPauseSetting& setting = PauseSetting();
    std::function<void(unsigned)> before = std::move(setting.pause);
    setting.pause = std::move(pause);
    setting.thread = GetCurrentThreadId();
    return before;
}

void PauseHandlingMessages(unsigned milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The run loop ends once the file is done with; until then
                // nothing more is handled here.
                const ULONGLONG at = GetTickCount64();
                if (at < end)
                    Sleep(static_cast<DWORD>(end - at));
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

namespace files {

TWriting::TWriting(std::wstring path) : path_(std::move(path)) {
    Writings().push_back(this);
}

TWriting::~TWriting() {
    std::vector<TWriting*>& stack = Writings();
    stack.erase(std::find(stack.begin(), stack.end(), this));
}

void TWriting::Succeeded() {
    for (TWriting* outer : Writings())
        if (outer != this && EqualIgnoringCase(outer->path_, path_))
            outer->superseded_ = true;
}

void PauseBetweenTries(unsigned ms) {
    if (TestBuild()) {
        TestEvent(events::kFileWait);
        ms = TestDelayMs("file pause", ms);
    }
    const TPauseSetting& setting = PauseSetting();
    if (setting.pause && setting.thread == GetCurrentThreadId())
        setting.pause(ms);
    else
        Sleep(ms);
}

bool WorthWaitingFor(const std::wstring& path, DWORD error, bool replacing) {
    TFileRefusal refusal;
    refusal.error = error;
    if (error == ERROR_ACCESS_DENIED) {
        refusal.deletePending = DeletePending(path);
        refusal.heldOpen = replacing && !refusal.deletePending && HeldOpen(path);
    }
    return WorthAnotherTry(refusal);
}

DWORD Retrying(const std::wstring& path, bool replacing, const TWriting* writing,
               const std::function<bool()>& call) {
    DWORD error = 0;
    const bool done = WithRetries(
        [&] {
            if (writing && writing->Superseded())
                return true;
            if (call())
                return true;
            error = GetLastError();
            return false;
        },
        [&] { return WorthWaitingFor(path, error, replacing); }, PauseBetweenTries);
    return done ? 0 : error;
}

base::UniqueHandle OpenRetrying(const std::wstring& path, DWORD access, DWORD share,
                                DWORD disposition, const TWriting* writing, DWORD& error) {
    base::UniqueHandle file;
    error = Retrying(path, false, writing, [&] {
        file.reset(CreateFileW(path.c_str(), access, share, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        return Opened(file);
    });
    return file;
}

} // namespace files
