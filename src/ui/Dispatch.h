#pragma once
// The one way a window message reaches an object of the window layer: the
// application window, every form and every control. Each window is bound to
// its object once, and every message runs inside the installed guard, so
// that an error escaping a handler is shown and the program runs on.

#include "ui/Win32.h"

#include <exception>

namespace ui {

// What becomes of an error that escaped a handler. The application installs
// one for as long as its window lives: it shows the error, and the program
// runs on.
class TDispatchGuard {
public:
    virtual void HandlerFailed(std::exception_ptr error) noexcept = 0;

protected:
    ~TDispatchGuard() = default;
};

// Installs a guard for the life of this object, and puts back the one it
// found when it goes. Without one, messages get only the default handling:
// no object of ours is reached before the program can show an error, or
// after it no longer can.
class TInstalledGuard {
public:
    explicit TInstalledGuard(TDispatchGuard& guard);
    ~TInstalledGuard();
    TInstalledGuard(const TInstalledGuard&) = delete;
    TInstalledGuard& operator=(const TInstalledGuard&) = delete;

private:
    TDispatchGuard* previous_;
};

// The guard installed now, or null.
TDispatchGuard* InstalledGuard() noexcept;

// Runs fn; an error that escapes it goes to the installed guard. Code outside
// any message (a form's creation) runs its handlers this way too.
template <class Fn> void Guarded(Fn&& fn) noexcept {
    try {
        fn();
    } catch (...) {
        // With no guard there is no one to tell, and nothing may escape:
        // as for any error leaving a function that throws nothing.
        if (TDispatchGuard* guard = InstalledGuard())
            guard->HandlerFailed(std::current_exception());
        else
            std::terminate();
    }
}

class TWindowTarget {
public:
    // A message of the bound window; what the object leaves alone it passes to
    // DefaultMessage.
    virtual LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) = 0;
    // What the window does by itself: the default procedure, or the system
    // control's own procedure under a subclass.
    virtual LRESULT DefaultMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) = 0;
    // The window is going for good (WM_NCDESTROY): the object lets go of it
    // and is never called for it again.
    virtual void WindowGone(HWND hwnd) = 0;

protected:
    ~TWindowTarget() = default;
};

// The one rule for a window's user-data slot in the window layer: it holds the
// TWindowTarget of the window's object (for a control's part, the control's),
// or null once the object has let go. Whoever needs a more specific kind asks
// with dynamic_cast, so no slot is read as a kind it does not hold.
inline void SetTargetOf(HWND hwnd, TWindowTarget* target) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(target));
}
inline TWindowTarget* TargetOf(HWND hwnd) {
    return reinterpret_cast<TWindowTarget*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Delivers one message inside the guard; a message whose handler failed
// answers 0. Nothing escapes into the system's code that called the procedure.
LRESULT Dispatch(TWindowTarget& target, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;

// The procedure of every window class of ours: the object given as the
// creation parameter is bound at WM_NCCREATE, before any other message can
// reach it, and found again through the window's user data.
template <class Target>
LRESULT CALLBACK BoundWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_NCCREATE) {
        auto* bound = static_cast<Target*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetTargetOf(hwnd, bound);
        bound->Bind(hwnd);
    }
    TWindowTarget* target = TargetOf(hwnd);
    return target ? Dispatch(*target, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

// Sends a system control's messages to its object through the same dispatch,
// until the window goes or the subclass is taken away.
void SubclassWindow(HWND hwnd, TWindowTarget& target);
void UnsubclassWindow(HWND hwnd);

} // namespace ui
