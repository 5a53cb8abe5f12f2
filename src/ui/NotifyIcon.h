#pragma once
// The program's icon in the notification area: one object owns it from the
// first add to the one removal, and puts it back whenever a taskbar that
// does not know it appears.

#include "ui/Timer.h"
#include "ui/Win32.h"

#include <shellapi.h>

#include <string>

namespace ui {

class TForm;

class TNotifyIcon {
public:
    // The icon's messages go to the owner's window as callbackMessage.
    TNotifyIcon(TForm& owner, UINT id, UINT callbackMessage);
    ~TNotifyIcon();
    TNotifyIcon(const TNotifyIcon&) = delete;
    TNotifyIcon& operator=(const TNotifyIcon&) = delete;

    // Before the first add: the picture and the tip (in the ANSI code page,
    // cut to what the shell keeps).
    void SetIcon(HICON icon) { TrayIconData.hIcon = icon; }
    void SetTip(const std::string& ansiTip);
    // The new tip on the icon shown.
    void ShowTip(const std::string& ansiTip);

    // Adds the icon. A taskbar not ready yet (a program started with the
    // session) or busy gets a few more tries, two seconds apart; after that
    // the next new taskbar.
    void Add();
    // True for the shell's "TaskbarCreated": a new taskbar (the shell
    // restarted) knows no icon of ours, so it is added again.
    bool TaskbarCreated(UINT message);
    // Takes the icon away, once; later calls do nothing.
    void Remove();

    const NOTIFYICONDATAA& Data() const { return TrayIconData; }
    static UINT TaskbarCreatedMessage();

private:
    static constexpr int kTries = 5;
    static constexpr unsigned kRetryMs = 2000;
    static constexpr std::size_t kTipLength = 63;

    TForm& owner_;
    NOTIFYICONDATAA TrayIconData{};
    TTimer retry_;
    int tries_ = 0;
    bool shown_ = false;
};

} // namespace ui
