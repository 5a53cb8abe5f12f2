#pragma once
// A one-shot timer that ends within a millisecond whatever the system's timer
// policy. Window timers expire on the system tick (15.6 ms unless some program
// asks for finer), and Windows 11 ignores a process's request for a finer tick
// while none of its windows is visible. This timer uses a high-resolution
// waitable timer where the system has one (Windows 10 1803 and later), and
// elsewhere an ordinary waitable timer with the finer tick held only while it
// runs. A thread of its own waits for it and posts the firing to the owner
// window, so that it arrives through whichever message loop runs at that
// moment: the program's, a modal window's, a message box's or a menu's.

#include "ui/Win32.h"

#include <atomic>
#include <cstdint>

namespace ui {

class TPreciseTimer {
public:
    TPreciseTimer() = default;
    ~TPreciseTimer();
    TPreciseTimer(const TPreciseTimer&) = delete;
    TPreciseTimer& operator=(const TPreciseTimer&) = delete;

    // The window that receives the message when the timer fires.
    void SetOwner(HWND owner, UINT message);
    // Arms the timer once, the given number of 100 ns units from now, for
    // the caller's numbered arming; a running timer is armed anew.
    void StartAfter(std::int64_t hundredNanoseconds, std::uint32_t arming);
    void Stop();
    // From arming until its firing has been handled or it was stopped.
    bool Running() const { return running_; }
    // To be called with the posted message's first parameter, the number of
    // the arming in force when the timer fired; returns that number. The
    // timer is done with the arming in force now when the firing names it. A
    // firing may name an older arming (posted before the timer was armed
    // anew or stopped), or name the arming in force before its time (read
    // after a firing that a new arming overtook): the caller, which knows
    // the time of each arming, passes over the first and arms the second
    // again.
    std::uint32_t Fired(WPARAM firing);

private:
    static DWORD WINAPI Wait(void* self);
    bool EnsureThread();
    void HoldFineTicks(bool hold);

    HWND owner_ = nullptr;
    UINT message_ = 0;
    base::UniqueHandle timer_;
    base::UniqueHandle quit_;
    base::UniqueHandle thread_; // ended by the destructor before the handles above close
    bool highResolution_ = false;
    bool running_ = false;
    bool fineTicks_ = false;
    std::atomic<std::uint32_t> armed_{0}; // the arming in force, which the thread reports
};

// Asks the system to keep honouring this process's timer requests while its
// windows are hidden (Windows 11); where the system knows no such request,
// nothing happens.
void KeepTimerResolutionWhileHidden();

} // namespace ui
