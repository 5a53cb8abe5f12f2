#include "ui/PreciseTimer.h"

#include "base/Exception.h"

#include <mmsystem.h>

#include <algorithm>

namespace ui {

namespace {
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif
} // namespace

TPreciseTimer::~TPreciseTimer() {
    // The thread waits on the timer and the event, so it ends before they close.
    if (thread_) {
        SetEvent(quit_.get());
        WaitForSingleObject(thread_.get(), INFINITE);
    }
    HoldFineTicks(false);
}

void TPreciseTimer::SetOwner(HWND owner, UINT message) {
    owner_ = owner;
    message_ = message;
}

bool TPreciseTimer::EnsureThread() {
    // Made at the first use, not at start-up: most runs may never flash.
    if (thread_)
        return true;
    timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS));
    highResolution_ = timer_ != nullptr;
    if (!timer_)
        timer_.reset(CreateWaitableTimerW(nullptr, FALSE, nullptr));
    if (!quit_)
        quit_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (timer_ && quit_)
        thread_.reset(CreateThread(nullptr, 0, &TPreciseTimer::Wait, this, 0, nullptr));
    return thread_ != nullptr;
}

void TPreciseTimer::StartAfter(std::int64_t hundredNanoseconds, std::uint32_t arming) {
    if (!EnsureThread())
        throw Exception("Not enough timers available");
    armed_.store(arming);
    HoldFineTicks(!highResolution_);
    LARGE_INTEGER due{};
    // Relative, negative; a time already past fires at once.
    due.QuadPart = -std::max<LONGLONG>(hundredNanoseconds, 1);
    if (!SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, FALSE)) {
        HoldFineTicks(false);
        throw Exception("Not enough timers available");
    }
    running_ = true;
}

void TPreciseTimer::Stop() {
    if (timer_)
        CancelWaitableTimer(timer_.get());
    running_ = false;
    HoldFineTicks(false);
}

std::uint32_t TPreciseTimer::Fired(WPARAM firing) {
    const auto arming = static_cast<std::uint32_t>(firing);
    if (running_ && arming == armed_.load()) {
        running_ = false;
        HoldFineTicks(false);
    }
    return arming;
}

DWORD WINAPI TPreciseTimer::Wait(void* self) {
    auto* t = static_cast<TPreciseTimer*>(self);
    const HANDLE handles[2] = {t->quit_.get(), t->timer_.get()};
    for (;;) {
        const DWORD got = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (got != WAIT_OBJECT_0 + 1)
            return 0;
        // The arming as the timer fired, read once: a new arming made while
        // the post below waits must not ride on this firing.
        const std::uint32_t firing = t->armed_.load();
        // A post refused (a queue at its quota of posted messages) is tried
        // again until the queue takes it: a firing that never arrived would
        // leave the timer armed for good and a flash on the screen.
        while (!PostMessageW(t->owner_, t->message_, firing, 0))
            if (WaitForSingleObject(t->quit_.get(), 10) == WAIT_OBJECT_0)
                return 0;
    }
}

void TPreciseTimer::HoldFineTicks(bool hold) {
    // Only where no high-resolution timer exists, and only while one runs:
    // a finer system tick held for hours costs battery for nothing.
    if (hold == fineTicks_)
        return;
    fineTicks_ = hold;
    using PeriodFn = UINT(WINAPI*)(UINT);
    static const auto begin = base::SystemFunctionAs<PeriodFn>(L"winmm.dll", "timeBeginPeriod");
    static const auto end = base::SystemFunctionAs<PeriodFn>(L"winmm.dll", "timeEndPeriod");
    if (hold && begin)
        begin(1);
    else if (!hold && end)
        end(1);
}

void KeepTimerResolutionWhileHidden() {
    struct PowerThrottlingState {
        ULONG Version;
        ULONG ControlMask;
        ULONG StateMask;
    };
    constexpr int kProcessPowerThrottling = 4;
    constexpr ULONG kIgnoreTimerResolution = 0x4;
    using SetInfoFn = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);
    // Windows 8 and later; the flag itself is known from Windows 11 on, and
    // a system that does not know it refuses, which changes nothing.
    const auto set = reinterpret_cast<SetInfoFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetProcessInformation")));
    if (!set)
        return;
    PowerThrottlingState state{1, kIgnoreTimerResolution, 0};
    set(GetCurrentProcess(), kProcessPowerThrottling, &state, sizeof state);
}

} // namespace ui
