#pragma once
// The one place that pulls in the Windows headers, with the same settings for
// every translation unit.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace ui {

// Our own captions are UTF-8 in the source; category texts and paths are ANSI.
std::wstring Utf8ToWide(std::string_view text);
std::wstring AnsiToWide(std::string_view text);
std::string WideToAnsi(std::wstring_view text);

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
// this is the one rule that turns it into a pixel of the screen, whose
// resolution is read once: value × dpi / 96, rounded to the nearest pixel.
int ScreenDpi();
int Scaled(int value96);
RECT Scaled(const RECT& rect96);

// Hides a top-level window from the desktop compositor while it stays shown to
// everything else, so that it can be shown and painted first and only then be
// seen (Windows 8 and later; where there is no compositor, nothing happens).
void SetCloaked(HWND window, bool cloaked);

// The system's ANSI code page for the stored forms; start-up installs it.
void InstallSystemCodePage();

std::wstring WindowText(HWND window);

// Full path of the running executable.
std::wstring ExeNameWide();
std::string ExeNameAnsi();

// True for an existing file; a folder of that name is not one.
bool IsExistingFile(const std::string& ansiPath);

} // namespace ui
