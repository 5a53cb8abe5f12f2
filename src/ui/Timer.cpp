#include "ui/Timer.h"

#include "base/Exception.h"
#include "base/TestHooks.h"

#include <algorithm>

namespace ui {

TTimer::TTimer(TTimerOwner& owner) : owner_(owner), id_(owner.AddTimer(this)) {}

TTimer::~TTimer() {
    if (enabled_ && owner_.TimerWindow())
        KillTimer(owner_.TimerWindow(), id_);
    owner_.RemoveTimer(id_);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Rearm();
}

void TTimer::SetInterval(long long milliseconds) {
    const long long bounded = std::clamp<long long>(milliseconds, MinInterval, MaxInterval);
    interval_ = static_cast<unsigned>(bounded);
    Rearm();
}

void TTimer::Rearm() {
    const HWND window = owner_.TimerWindow();
    if (!window)
        return;
    KillTimer(window, id_);
    if (!enabled_)
        return;
    const bool armed =
        !TAVIMOR_TEST_REFUSES("SetTimer") && SetTimer(window, id_, interval_, nullptr) != 0;
    if (!armed) {
        // A timer that never ticks must not look enabled: whatever enabled it
        // stops here, and the error tells the user why nothing happens.
        enabled_ = false;
        throw EOutOfResources("Not enough timers available");
    }
}

} // namespace ui
