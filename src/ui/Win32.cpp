#include "ui/Win32.h"

#include "base/TestHooks.h"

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

int ScaledTo(int value96, int dpi) {
    return MulDiv(value96, dpi, 96);
}

int Scaled(int value96) {
    return ScaledTo(value96, ScreenDpi());
}

int WindowDpi(HWND window) {
    using GetDpiFn = UINT(WINAPI*)(HWND);
    static const auto get = base::SystemFunctionAs<GetDpiFn>(L"user32.dll", "GetDpiForWindow");
    const UINT dpi = get ? get(window) : 0;
    const int real = dpi > 0 ? static_cast<int>(dpi) : ScreenDpi();
    // The test build may place every window on a monitor of another scale,
    // which Wine (one system scale) never has.
    return TestBuild() ? static_cast<int>(TestAnswer("window dpi", static_cast<unsigned>(real)))
                       : real;
}

RECT Scaled(const RECT& rect96) {
    return {Scaled(rect96.left), Scaled(rect96.top), Scaled(rect96.right), Scaled(rect96.bottom)};
}

namespace {
TRect ToRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

MONITORINFO InfoOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info)) {
        // No monitor to ask: the primary screen as the oldest calls give it.
        info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        info.rcWork = info.rcMonitor;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    }
    return info;
}
} // namespace

TRect MonitorAt(POINT point) {
    return ToRect(InfoOf(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST)).rcMonitor);
}

TPoint InsideNearestWorkArea(const RECT& place) {
    const MONITORINFO info = InfoOf(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST));
    return BroughtInside(ToRect(place), ToRect(info.rcWork));
}

namespace {
std::vector<TRect> WorkAreas() {
    std::vector<TRect> areas;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<TRect>*>(lp)->push_back(ToRect(InfoOf(monitor).rcWork));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&areas));
    return areas;
}

// The height of the band at a window's top by which the user takes it: its
// caption with the frame above it; a window without one is taken as if it
// had a caption.
int CaptionBand(HWND window, const RECT& place) {
    POINT client{0, 0};
    if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION &&
        ClientToScreen(window, &client) && client.y > place.top)
        return client.y - place.top;
    return GetSystemMetrics(SM_CYCAPTION);
}
} // namespace

bool KeepOnMonitor(HWND window) {
    RECT place{};
    if (!GetWindowRect(window, &place) ||
        CaptionReachable(ToRect(place), CaptionBand(window, place), WorkAreas()))
        return false;
    const TPoint to = InsideNearestWorkArea(place);
    SetWindowPos(window, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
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
