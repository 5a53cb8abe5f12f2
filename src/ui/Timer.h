#pragma once
// Window timers: each belongs to the window whose message queue it ticks in,
// and is released with the object.

#include "ui/Win32.h"

#include <functional>

namespace ui {

class TTimer;

// The window a timer ticks in: it hands each timer an id and passes the
// timer's WM_TIMER on to it. A form is one.
class TTimerOwner {
public:
    virtual HWND TimerWindow() const = 0;
    virtual UINT_PTR AddTimer(TTimer* timer) = 0;
    virtual void RemoveTimer(UINT_PTR id) = 0;

protected:
    ~TTimerOwner() = default;
};

// A window timer of its owner. Periods outside what the system accepts are
// brought to the nearest period it does accept.
class TTimer {
public:
    static constexpr unsigned MinInterval = USER_TIMER_MINIMUM;
    static constexpr unsigned MaxInterval = USER_TIMER_MAXIMUM;

    explicit TTimer(TTimerOwner& owner);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    // Setting the period of a running timer starts its count anew.
    void SetInterval(long long milliseconds);
    unsigned Interval() const { return interval_; }

    std::function<void()> OnTimer;
    void Tick() {
        if (OnTimer)
            OnTimer();
    }

private:
    void Rearm();

    TTimerOwner& owner_;
    UINT_PTR id_;
    unsigned interval_ = 1000;
    bool enabled_ = false;
};

} // namespace ui
