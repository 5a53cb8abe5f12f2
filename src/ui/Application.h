#pragma once
// The application object: the hidden application window that carries the
// program's one taskbar button, the forms it owns, the run loop and the error box.

#include "ui/Dispatch.h"
#include "ui/Form.h"
#include "ui/Win32.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The executable's name without folder and extensions, lowered after its first letter.
std::wstring TitleForExePath(const std::wstring& exePath);

// The host of every form and the guard of every message: while it lives, an
// error escaping a handler is shown in its box.
class TApplication : public TWindowTarget, public TFormHost, public TDispatchGuard {
public:
    explicit TApplication(HINSTANCE instance);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    HINSTANCE Instance() const override { return instance_; }
    HWND Handle() const override { return handle_.get(); }
    const std::wstring& Title() const { return title_; }

    // Creates a form and keeps it until DestroyForms. The global refers to the
    // form before its window exists, so its creation handler can reach it.
    template <class T> T& CreateForm(T*& global) {
        return CreateForm(std::make_unique<T>(), global);
    }
    // A form made beforehand, so that it and what it reports to are wired to
    // each other before its window's first message.
    template <class T> T& CreateForm(std::unique_ptr<T> form, T*& global) {
        T* raw = form.get();
        global = raw;
        Adopt(std::move(form), [&global] { global = nullptr; });
        return *raw;
    }
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().form.get(); }

    // Shows the main form as the launcher asked (the nCmdShow of the entry).
    void ShowMainForm(int showCommand);

    void Run();
    // Handles every message already waiting in the queue, then returns.
    void ProcessMessages();
    // Ends the run loop once the messages queued before it are handled.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Newest first: hide, destruction handler, window. Errors are shown and the
    // next form follows.
    void DestroyForms();

    // A pause between two tries of a file that another program holds: the
    // windows answer meanwhile, while what would read or write a store waits
    // (AfterFileWaits), and a request to end the run loop is kept for that
    // loop. The file layer's pause on this thread.
    void PauseForFile(unsigned milliseconds);
    // Runs request now or, while a file is waited for, once the read or write
    // that waits has ended: never a save, a reading or the opening of the
    // list inside another's wait. In the guard.
    void AfterFileWaits(std::function<void()> request);
    // The run is asked to end from outside: from here on nothing more is
    // asked of the user (no box), as at sign-out, since someone else waits.
    void EndQuietly();

    // The log-off path: the system ends the process soon after WM_ENDSESSION
    // returns, so whatever shutdown must do runs inside its handling.
    void SetEndSessionHandler(std::function<void()> handler) { endSession_ = std::move(handler); }
    void EndSession() override;

    // The modal error box: caption the title, error icon, one OK.
    void ShowException(const std::exception& error) noexcept;
    void ShowErrorText(const std::wstring& text) noexcept;
    // A message box modal to every window of the program and standing above
    // them, the always-on-top ones included: owned by the active form (which
    // gets the activation back), the others disabled while it is up.
    int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT flags) noexcept;

    // Runs fn, showing in the error box whatever escapes it.
    template <class Fn> void Guarded(Fn&& fn) noexcept {
        try {
            fn();
        } catch (...) {
            HandlerFailed(std::current_exception());
        }
    }
    // The error box for an error that escaped: its message, or a word that
    // there was one.
    void HandlerFailed(std::exception_ptr error) noexcept override;

    // The taskbar button shows exactly while a form that counts is visible.
    void UpdateTaskbarButton() override;
    void NoteActiveForm(HWND form) override { lastActive_ = form; }

private:
    struct OwnedForm {
        std::unique_ptr<TForm> form;
        std::function<void()> clearGlobal;
    };
    void Adopt(std::unique_ptr<TForm> form, std::function<void()> clearGlobal);
    void HandleMessage(MSG& msg);
    template <class Target>
    friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    void Bind(HWND hwnd) { handle_.reset(hwnd); }
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT DefaultMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override {
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    void WindowGone(HWND hwnd) override;

    HINSTANCE instance_;
    std::wstring title_;
    // Before the window exists: its first messages already run in the guard.
    TInstalledGuard guard_{*this};
    UniqueWindow handle_;
    std::vector<OwnedForm> forms_;
    bool terminated_ = false;
    bool endingSession_ = false;
    bool quiet_ = false;
    // The file waits under way on this thread, and what asked to run meanwhile.
    int fileWaits_ = 0;
    std::vector<std::function<void()>> held_;
    bool showingError_ = false;
    HWND lastActive_ = nullptr;
    std::function<void()> endSession_;
};

extern TApplication* Application;

} // namespace ui
