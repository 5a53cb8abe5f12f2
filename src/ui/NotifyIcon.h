#pragma once
// The program's icon in the notification area: one object owns it from the
// first add to the one removal, and puts it back whenever a taskbar that
// does not know it appears. The icon speaks the fourth version of the
// shell's protocol: a click, Enter or Space on it arrives as a selection
// (NIN_SELECT, NIN_KEYSELECT), the right button, Shift+F10 or the menu key
// as WM_CONTEXTMENU with the point to open a menu at.

#include "ui/Timer.h"
#include "ui/Win32.h"

#include <shellapi.h>

#include <string>

namespace ui {

class TNotifyIcon {
public:
    // The room for the tip's characters in the record.
    static constexpr std::size_t kTipRoom = ARRAYSIZE(NOTIFYICONDATAW{}.szTip) - 1;

    // The icon's messages go to the window given at the add as
    // callbackMessage; `retry` is the timer that tries a refused add again.
    TNotifyIcon(UINT id, UINT callbackMessage, TTimer& retry);
    ~TNotifyIcon();
    TNotifyIcon(const TNotifyIcon&) = delete;
    TNotifyIcon& operator=(const TNotifyIcon&) = delete;

    // Before the first add: the picture and the tip (cut to kTipRoom).
    void SetIcon(HICON icon) { data_.hIcon = icon; }
    void SetTip(const std::wstring& tip);
    // The new tip on the icon shown.
    void ShowTip(const std::wstring& tip);
    // Another picture on the icon shown, kept for a later add.
    void ShowIcon(HICON icon);

    // Adds the icon for the window. A taskbar not ready yet (a program
    // started with the session) or busy gets a few more tries, two seconds
    // apart; after that the next new taskbar.
    void Add(HWND window);
    // True for the shell's "TaskbarCreated": a new taskbar (the shell
    // restarted) knows no icon of ours, so it is added again.
    bool TaskbarCreated(UINT message);
    // Takes the icon away, once; later calls do nothing.
    void Remove();

    const NOTIFYICONDATAW& Data() const { return data_; }
    // Whether the shell took the fourth version; an older one sends plain
    // mouse messages.
    bool SpeaksVersion4() const { return version4_; }
    static UINT TaskbarCreatedMessage();

    // What happened, from the callback message's parameters: the event
    // (NIN_SELECT, NIN_KEYSELECT, WM_CONTEXTMENU, a mouse message) and, for
    // the fourth version, the point it happened at, in screen coordinates.
    static UINT EventOf(LPARAM lp) { return LOWORD(lp); }
    static POINT PointOf(WPARAM wp) {
        return {static_cast<short>(LOWORD(wp)), static_cast<short>(HIWORD(wp))};
    }

private:
    static constexpr int kTries = 5;
    static constexpr unsigned kRetryMs = 2000;

    NOTIFYICONDATAW data_{};
    TTimer& retry_;
    int tries_ = 0;
    bool shown_ = false;
    bool version4_ = false;
};

} // namespace ui
