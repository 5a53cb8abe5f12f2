#include "ui/NotifyIcon.h"

#include "base/TestEvents.h"
#include "base/TestHooks.h"
#include "ui/Form.h"

#include <algorithm>
#include <cstring>

namespace ui {

UINT TNotifyIcon::TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

TNotifyIcon::TNotifyIcon(TForm& owner, UINT id, UINT callbackMessage)
    : owner_(owner), retry_(owner) {
    // The smallest record every shell since Windows 95 reads; the tip of 63
    // characters is all the program needs.
    TrayIconData.cbSize = NOTIFYICONDATAA_V1_SIZE;
    TrayIconData.uID = id;
    TrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    TrayIconData.uCallbackMessage = callbackMessage;
    retry_.SetInterval(kRetryMs);
    retry_.OnTimer = [this] { Add(); };
}

TNotifyIcon::~TNotifyIcon() {
    Remove();
}

void TNotifyIcon::SetTip(const std::string& ansiTip) {
    const std::size_t tip = std::min(ansiTip.size(), kTipLength);
    std::memcpy(TrayIconData.szTip, ansiTip.data(), tip);
    TrayIconData.szTip[tip] = '\0';
}

void TNotifyIcon::ShowTip(const std::string& ansiTip) {
    SetTip(ansiTip);
    if (shown_)
        Shell_NotifyIconA(NIM_MODIFY, &TrayIconData);
}

void TNotifyIcon::Add() {
    TrayIconData.hWnd = owner_.Handle();
    shown_ = !TAVIMOR_TEST_REFUSES("Shell_NotifyIcon") &&
             Shell_NotifyIconA(NIM_ADD, &TrayIconData) != FALSE;
    TAVIMOR_TEST_EVENT(shown_ ? events::kTrayIconAdded : events::kTrayIconRefused);
    if (shown_) {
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
    Add();
    return true;
}

void TNotifyIcon::Remove() {
    retry_.SetEnabled(false);
    if (!shown_)
        return;
    shown_ = false;
    Shell_NotifyIconA(NIM_DELETE, &TrayIconData);
}

} // namespace ui
