#include "ui/NotifyIcon.h"

#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include <algorithm>

namespace ui {

UINT TNotifyIcon::TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

TNotifyIcon::TNotifyIcon(UINT id, UINT callbackMessage, TTimer& retry) : retry_(retry) {
    // The Unicode record of Vista and later: a tip in any script, whatever
    // the code page, and the fourth version, which tells a selection by
    // keyboard from a right click. NIF_SHOWTIP, for that version shows the
    // standard tip only when asked.
    data_.cbSize = sizeof data_;
    data_.uID = id;
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    data_.uCallbackMessage = callbackMessage;
    data_.uVersion = NOTIFYICON_VERSION_4;
    retry_.SetInterval(kRetryMs);
    retry_.OnTimer = [this] { Add(data_.hWnd); };
}

TNotifyIcon::~TNotifyIcon() {
    Remove();
}

void TNotifyIcon::SetTip(const std::wstring& tip) {
    const std::size_t n = std::min(tip.size(), kTipRoom);
    std::copy_n(tip.data(), n, data_.szTip);
    data_.szTip[n] = L'\0';
}

void TNotifyIcon::ShowTip(const std::wstring& tip) {
    SetTip(tip);
    if (shown_)
        Shell_NotifyIconW(NIM_MODIFY, &data_);
}

void TNotifyIcon::ShowIcon(HICON icon) {
    data_.hIcon = icon;
    if (shown_)
        Shell_NotifyIconW(NIM_MODIFY, &data_);
}

void TNotifyIcon::Add(HWND window) {
    data_.hWnd = window;
    shown_ =
        !TAVIMOR_TEST_REFUSES("Shell_NotifyIcon") && Shell_NotifyIconW(NIM_ADD, &data_) != FALSE;
    TAVIMOR_TEST_EVENT(shown_ ? events::kTrayIconAdded : events::kTrayIconRefused);
    if (shown_) {
        // The version is asked for each icon after its add, as the shell
        // forgets it with the icon.
        version4_ = Shell_NotifyIconW(NIM_SETVERSION, &data_) != FALSE;
        tries_ = 0;
        retry_.SetEnabled(false);
        return;
    }
    // Without the icon, and with the hot key taken, a hidden control window
    // could not be reached at all.
    retry_.SetEnabled(++tries_ < kTries);
}

bool TNotifyIcon::TaskbarCreated(UINT message) {
    if (message != TaskbarCreatedMessage())
        return false;
    tries_ = 0;
    Add(data_.hWnd);
    return true;
}

void TNotifyIcon::Remove() {
    retry_.SetEnabled(false);
    if (!shown_)
        return;
    shown_ = false;
    Shell_NotifyIconW(NIM_DELETE, &data_);
}

} // namespace ui
