#include "ui/Dispatch.h"

#include <commctrl.h>

namespace ui {

namespace {
// Messages are handled on the one thread that has windows.
TDispatchGuard* installed = nullptr;

LRESULT CALLBACK SubclassThunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                               DWORD_PTR target) noexcept {
    return Dispatch(*reinterpret_cast<TWindowTarget*>(target), hwnd, msg, wp, lp);
}
} // namespace

LRESULT Dispatch(TWindowTarget& target, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_NCDESTROY) {
        // Let go first: what the default does with the last message must not
        // reach the object any more.
        target.WindowGone(hwnd);
        return target.DefaultMessage(hwnd, msg, wp, lp);
    }
    if (!installed)
        return target.DefaultMessage(hwnd, msg, wp, lp);
    LRESULT result = 0;
    Guarded([&] { result = target.WindowMessage(msg, wp, lp); });
    return result;
}

TInstalledGuard::TInstalledGuard(TDispatchGuard& guard) : previous_(installed) {
    installed = &guard;
}

TInstalledGuard::~TInstalledGuard() {
    installed = previous_;
}

TDispatchGuard* InstalledGuard() noexcept {
    return installed;
}

void SubclassWindow(HWND hwnd, TWindowTarget& target) {
    SetWindowSubclass(hwnd, &SubclassThunk, 0, reinterpret_cast<DWORD_PTR>(&target));
}

void UnsubclassWindow(HWND hwnd) {
    RemoveWindowSubclass(hwnd, &SubclassThunk, 0);
}

} // namespace ui
