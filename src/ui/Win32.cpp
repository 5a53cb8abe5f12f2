#include "ui/Win32.h"

namespace ui {

void SetCloaked(HWND window, bool cloaked) {
    using SetAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    constexpr DWORD kCloak = 13; // DWMWA_CLOAK
    // Loaded at the first use; a system without it has no compositor to fool.
    static const auto set =
        base::SystemFunctionAs<SetAttributeFn>(L"dwmapi.dll", "DwmSetWindowAttribute");
    if (!set)
        return;
    const BOOL value = cloaked ? TRUE : FALSE;
    set(window, kCloak, &value, sizeof value);
}

int ScreenDpi() {
    static const int dpi = [] {
        const UniqueScreenDc dc(GetDC(nullptr));
        const int read = GetDeviceCaps(dc.get(), LOGPIXELSY);
        return read > 0 ? read : 96;
    }();
    return dpi;
}

int Scaled(int value96) {
    return MulDiv(value96, ScreenDpi(), 96);
}

RECT Scaled(const RECT& rect96) {
    return {Scaled(rect96.left), Scaled(rect96.top), Scaled(rect96.right), Scaled(rect96.bottom)};
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

TOtherWindowsDisabled::TOtherWindowsDisabled(HWND except) : except_(except) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            auto* self = reinterpret_cast<TOtherWindowsDisabled*>(lp);
            if (h != self->except_ && IsWindowVisible(h) && IsWindowEnabled(h)) {
                EnableWindow(h, FALSE);
                self->disabled_.push_back(h);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
}

TOtherWindowsDisabled::~TOtherWindowsDisabled() {
    for (HWND h : disabled_)
        EnableWindow(h, TRUE);
}

} // namespace ui
