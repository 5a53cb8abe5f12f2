#include "ui/Application.h"

#include "base/Files.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"
#include "base/Words.h"
#include "ui/AppText.h"

#include <optional>
#include <utility>

namespace ui {

TApplication* Application = nullptr;

namespace {
constexpr wchar_t kClassName[] = L"TApplication";
// What waited for a file wait to end runs now.
constexpr UINT kRunHeld = WM_APP + 1;
} // namespace

std::wstring TitleForExePath(const std::wstring& exePath) {
    return ApplicationTitle(std::wstring_view(exePath), [](std::wstring& s) {
        if (!s.empty())
            CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
    });
}

TApplication::TApplication(HINSTANCE instance)
    : instance_(instance), title_(TitleForExePath(base::ExeNameWide())) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &BoundWindowProc<TApplication>;
    wc.hInstance = instance_;
    wc.hIcon = LoadIconW(instance_, L"MAINICON");
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
    // A caption window of no size in the middle of the screen: invisible, yet it
    // gives the owned forms one shared taskbar button while it is shown.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    Application = this;
    // The window procedure takes the handle at WM_NCCREATE.
    CreateWindowExW(0, kClassName, title_.c_str(),
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, x, y, 0,
                    0, nullptr, nullptr, instance_, this);
}

TApplication::~TApplication() {
    DestroyForms();
    handle_.reset();
    Application = nullptr;
}

void TApplication::Adopt(std::unique_ptr<TForm> form, std::function<void()> clearGlobal) {
    TForm* raw = form.get();
    forms_.push_back({std::move(form), std::move(clearGlobal)});
    raw->Create(*this);
}

void TApplication::ShowMainForm(int showCommand) {
    TForm* main = MainForm();
    if (!main)
        return;
    switch (showCommand) {
    case SW_SHOWMINNOACTIVE:
        // Started minimized without activation: nothing shows until the user
        // brings the control window up.
        break;
    case SW_SHOWMAXIMIZED:
        main->ShowMaximized();
        break;
    default:
        main->Show();
        break;
    }
}

void TApplication::HandleMessage(MSG& msg) {
    bool handled = false;
    const HWND active = GetActiveWindow();
    for (auto& owned : forms_) {
        if (owned.form->Handle() && owned.form->Handle() == active) {
            handled = owned.form->PreTranslateMessage(msg);
            break;
        }
    }
    if (!handled) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void TApplication::Run() {
    MSG msg;
    while (!terminated_) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            terminated_ = true;
            break;
        }
        HandleMessage(msg);
    }
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Someone asked to end already; the run loop must still see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        HandleMessage(msg);
    }
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

void TApplication::DestroyForms() {
    while (!forms_.empty()) {
        OwnedForm owned = std::move(forms_.back());
        forms_.pop_back();
        owned.form->Destroy();
        owned.form.reset();
        if (owned.clearGlobal)
            owned.clearGlobal();
    }
}

void TApplication::EndSession() {
    if (endingSession_)
        return;
    endingSession_ = true;
    terminated_ = true;
    TAVIMOR_TEST_EVENT(events::kSessionEnding);
    if (endSession_)
        endSession_();
}

void TApplication::PauseForFile(unsigned milliseconds) {
    ++fileWaits_;
    PauseHandlingMessages(milliseconds);
    // Between two tries nothing is handled, so what was held runs when a loop
    // next looks at the queue: after the read or write, or, should it wait
    // again, once that wait ends.
    if (--fileWaits_ == 0 && !held_.empty())
        PostMessageW(Handle(), kRunHeld, 0, 0);
}

void TApplication::AfterFileWaits(std::function<void()> request) {
    if (fileWaits_ > 0) {
        TAVIMOR_TEST_EVENT(events::kHeldUntilFileWaitEnds);
        held_.push_back(std::move(request));
        return;
    }
    Guarded(request);
}

void TApplication::EndQuietly() {
    quiet_ = true;
    TAVIMOR_TEST_EVENT(events::kEndAsked);
}

void TApplication::HandlerFailed(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowErrorText(Utf8ToWide(Word(TWord::UnknownError)));
    }
}

void TApplication::ShowException(const std::exception& error) noexcept {
    ShowErrorText(Utf8ToWide(WithFullStop(error.what())));
}

void TApplication::ShowErrorText(const std::wstring& text) noexcept {
    // The box's own message loop goes on dispatching timer ticks; a handler
    // that fails at every tick would stack one box on another until the user
    // could not get out. While a box is up, further errors are not shown.
    if (showingError_)
        return;
    // The session is ending: a box now would hold the sign-out up, and nobody
    // would answer it.
    if (endingSession_ || quiet_) {
        TAVIMOR_TEST_EVENT(events::kErrorDuringSessionEnd);
        return;
    }
    showingError_ = true;
    TAVIMOR_TEST_EVENT(events::kErrorBox);
    ShowMessageBox(text, title_, MB_OK | MB_ICONERROR);
    showingError_ = false;
}

int TApplication::ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                                 UINT flags) noexcept {
    // A box owned by a hidden window, and not topmost, would lie under the
    // always-on-top forms, which would go on taking clicks behind it.
    HWND owner = GetActiveWindow();
    if (!owner || !IsWindowVisible(owner) || !IsWindowEnabled(owner))
        owner = nullptr;
    // Without an owner the system disables every window of the thread itself.
    std::optional<TOtherWindowsDisabled> others;
    if (owner)
        others.emplace(owner);
    const int answer = ::MessageBoxW(owner, text.c_str(), caption.c_str(),
                                     flags | MB_TOPMOST | (owner ? MB_APPLMODAL : MB_TASKMODAL));
    return answer;
}

void TApplication::UpdateTaskbarButton() {
    bool wanted = false;
    for (const auto& owned : forms_)
        if (owned.form->Handle() && owned.form->Visible() && owned.form->CountsForTaskbar())
            wanted = true;
    const HWND h = handle_.get();
    if (wanted && !IsWindowVisible(h))
        ShowWindow(h, SW_SHOWNOACTIVATE);
    else if (!wanted && IsWindowVisible(h))
        ShowWindow(h, SW_HIDE);
}

void TApplication::WindowGone(HWND hwnd) {
    SetTargetOf(hwnd, nullptr);
    (void)handle_.release();
}

LRESULT TApplication::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wp)
            EndSession();
        return 0;
    case kRunHeld:
        // Still inside a wait: its end asks again.
        if (fileWaits_ == 0)
            for (auto& request : std::exchange(held_, {}))
                Guarded(request);
        return 0;
    case WM_CLOSE:
        // "Close window" on the taskbar button asks the main form, as its own close box would.
        if (TForm* main = MainForm())
            main->Close();
        return 0;
    case WM_SETFOCUS:
        // The zero-size window never keeps the focus; it passes it to the form
        // the user worked in last.
        if (lastActive_ && IsWindowVisible(lastActive_) && IsWindowEnabled(lastActive_)) {
            SetActiveWindow(lastActive_);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefaultMessage(Handle(), msg, wp, lp);
}

} // namespace ui
