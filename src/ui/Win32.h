#pragma once
// The window layer's view of Windows: handle guards, the screen's scale and
// the compositor, beside the base's text and path services.

#include "base/Geometry.h"
#include "base/WinApi.h"

#include <vector>

namespace ui {

using base::AnsiToWide;
using base::Utf8ToWide;
using base::WideToAnsi;

struct WindowDestroyer {
    void operator()(HWND h) const noexcept { DestroyWindow(h); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct GdiDeleter {
    void operator()(void* h) const noexcept { DeleteObject(static_cast<HGDIOBJ>(h)); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiDeleter>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiDeleter>;

struct IconDestroyer {
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

struct ScreenDcReleaser {
    void operator()(HDC dc) const noexcept { ReleaseDC(nullptr, dc); }
};
using UniqueScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcReleaser>;

// A window's device context, released with the guard.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A memory device context compatible with another, deleted with the guard.
class MemoryDc {
public:
    explicit MemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDc() {
        if (dc_)
            DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// The painting of one WM_PAINT, ended with the guard.
class PaintDc {
public:
    explicit PaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintDc() { EndPaint(window_, &paint_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// An object selected into a device context until the guard goes.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, old_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Every place and size in the layout tables is a pixel at 96 dots per inch;
// this is the one rule that turns it into a pixel of a screen of the given
// resolution: value × dpi / 96, rounded to the nearest pixel. Without one,
// the system's resolution, read once, which every window is created at.
int ScreenDpi();
int ScaledTo(int value96, int dpi);
int Scaled(int value96);
RECT Scaled(const RECT& rect96);
// The resolution of the monitor a window is on, where the system lays out
// per monitor (Windows 10 version 1607 and later); else the system's.
int WindowDpi(HWND window);

// Hides a top-level window from the desktop compositor while it stays shown to
// everything else, so that it can be shown and painted first and only then be
// seen (Windows 8 and later; where there is no compositor, nothing happens).
void SetCloaked(HWND window, bool cloaked);

std::wstring WindowText(HWND window);

// The whole of the monitor nearest to a point of the screen.
TRect MonitorAt(POINT point);
// Moves a top-level window that the user can no longer take by its caption
// (its monitor gone, the desktop smaller: less than a square of the
// caption's height on any work area) into the work area of the nearest
// monitor; true when it moved.
bool KeepOnMonitor(HWND window);
// Where a window of that place goes to lie whole in the work area of the
// monitor nearest to it.
TPoint InsideNearestWorkArea(const RECT& place);

// While a window of the program waits for an answer (a modal window, a
// box), every other visible window of the thread is disabled, and enabled
// again when the guard goes: no click reaches a window that waits.
class TOtherWindowsDisabled {
public:
    explicit TOtherWindowsDisabled(HWND except);
    ~TOtherWindowsDisabled();
    TOtherWindowsDisabled(const TOtherWindowsDisabled&) = delete;
    TOtherWindowsDisabled& operator=(const TOtherWindowsDisabled&) = delete;

private:
    HWND except_;
    std::vector<HWND> disabled_;
};

} // namespace ui
