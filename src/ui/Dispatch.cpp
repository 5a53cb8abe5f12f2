#include "ui/Dispatch.h"

#include "ui/Application.h"

#include <commctrl.h>

namespace ui {

namespace {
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
    if (!Application)
        return target.DefaultMessage(hwnd, msg, wp, lp);
    LRESULT result = 0;
    Application->Guarded([&] { result = target.WindowMessage(msg, wp, lp); });
    return result;
}

void SubclassWindow(HWND hwnd, TWindowTarget& target) {
    SetWindowSubclass(hwnd, &SubclassThunk, 0, reinterpret_cast<DWORD_PTR>(&target));
}

void UnsubclassWindow(HWND hwnd) {
    RemoveWindowSubclass(hwnd, &SubclassThunk, 0);
}

} // namespace ui
