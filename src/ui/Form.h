#pragma once
// A top-level window that owns its HWND and its controls and hands each message
// to a member function.

#include "base/ControlIds.h"
#include "ui/Controls.h"
#include "ui/Dispatch.h"
#include "ui/Timer.h"
#include "ui/Win32.h"

#include <map>
#include <string>
#include <vector>

namespace ui {

enum class TCloseAction { caNone, caHide };

// Enter and Esc as the dialog manager reports them when no control takes them:
// a command with the id IDOK or IDCANCEL and no control behind it.
enum class TDialogKey { dkEnter, dkEscape };

// Commands of our menus start here, above every control id (named or handed
// out), so that no menu item is ever taken for a dialog key or a control.
inline constexpr WORD kFirstMenuCommand = 0x8000;
static_assert(kLastControlId < kFirstMenuCommand);

// The window's frame, place and caption, given as data by each form.
struct TFormSpec {
    const wchar_t* className;
    const char* caption; // UTF-8
    DWORD style;
    DWORD exStyle;
    int left, top;       // on the screen, in its pixels
    int width, height;   // of the client area, or of the whole window with outerSize,
                         // in pixels at 96 dots per inch
    int backgroundColor; // a COLOR_* index
    bool outerSize = false;
};

// A key pressed without Ctrl or Alt, whether a control or the bare window has
// the focus (with none focused, the window gets its keys as system keys).
bool IsPlainKeyDown(const MSG& msg, WPARAM key);

// What a form needs of the program that holds it, and what it tells it: the
// application is the one host, and hands itself to each form it creates.
class TFormHost {
public:
    // Whose resources the forms' window classes and icons are.
    virtual HINSTANCE Instance() const = 0;
    // The window that owns every form, so that none has a taskbar button of
    // its own.
    virtual HWND Handle() const = 0;
    // The form the user works in now; the host gives it the activation back.
    virtual void NoteActiveForm(HWND form) = 0;
    // A form was shown or hidden.
    virtual void UpdateTaskbarButton() = 0;
    // The session ends: whatever shutdown must do runs now.
    virtual void EndSession() = 0;

protected:
    ~TFormHost() = default;
};

class TForm : public TWinParent, public TWindowTarget, public TTimerOwner {
public:
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() const { return handle_.get(); }

    // Window, controls, then the creation handler; an error of the handler is
    // shown and the form still counts as created. The host stays for the
    // form's life.
    void Create(TFormHost& host);
    // Hides, runs the destruction handler (errors shown), destroys the window.
    void Destroy();

    // Shows, brings to the front and activates, remembering the window the
    // user worked in; hiding the active form hands the activation back to it.
    void Show();
    void ShowMaximized();
    void Hide();
    void Close();
    bool Visible() const;
    void SetCaption(const std::wstring& caption);
    std::wstring Caption() const;

    // Whether being visible gives the program its taskbar button.
    virtual bool CountsForTaskbar() const { return true; }

    // Keyboard handling before dispatch (tab order, access keys); true when used.
    virtual bool PreTranslateMessage(MSG& msg);
    // Moves the focus to the next control that Tab stops at, or the previous one.
    void SelectNext(bool backwards);

    HWND TimerWindow() const override { return Handle(); }
    UINT_PTR AddTimer(TTimer* timer) override;
    void RemoveTimer(UINT_PTR id) override;
    int NextControlId() override;
    HFONT Font() const { return font_.get(); }
    // The resolution the form is laid out at, and a layout pixel at 96 dots
    // per inch turned into one of its pixels.
    int Dpi() const { return dpi_; }
    int Scaled(int value96) const { return ScaledTo(value96, dpi_); }
    // Lays the form out again at the resolution of a monitor it moved to:
    // every control in its place and lettering, the window in the given
    // place, or where it stands at its size for that resolution.
    void ChangeDpi(int dpi, const RECT* suggested);
    HWND ParentHandle() const override { return Handle(); }
    HFONT ParentFont() const override { return Font(); }

protected:
    explicit TForm(const TFormSpec& spec) : spec_(spec) {}

    virtual void CreateControls() {}
    virtual void FormCreate() {}
    virtual void FormDestroy() {}
    virtual void FormActivate() {}
    virtual void FormClose(TCloseAction& action) { (void)action; }
    // Enter or Esc that no control of the form took; nothing by default.
    virtual void DialogKey(TDialogKey key) { (void)key; }
    // The control that takes the focus the first time the form is active:
    // the first tab stop, unless the form knows better.
    virtual HWND InitialFocus() const;
    // After the controls were laid out at a new resolution: what the form
    // lays out itself.
    virtual void DpiChanged() {}
    // A command of a menu owned by this form.
    virtual void MenuCommand(WORD id) { (void)id; }
    // A back door of the test build ("base/TestHooks.h"); never called in the
    // shipped program.
    virtual void TestDoor(unsigned door) { (void)door; }

    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT DefaultMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
        return DefaultMessage(Handle(), msg, wp, lp);
    }

private:
    template <class Target>
    friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    void Bind(HWND hwnd) { handle_.reset(hwnd); }
    void WindowGone(HWND hwnd) override;
    void RegisterClassOnce() const;
    // The window's place for a layout at that resolution whose client area
    // (or whole window, for a size given whole) begins at the origin.
    RECT FrameAt(int dpi, POINT origin) const;
    void NoteLayout();
    void ReturnActivation() const;
    // The system colours or high contrast changed: every control hears of
    // it and is drawn again.
    void ColorsChanged();

    TFormSpec spec_;
    TFormHost* host_ = nullptr;
    UniqueWindow handle_;
    UniqueFont font_;
    int dpi_ = ScreenDpi();
    // Every window inside the form as it was laid out at creation, at dpi_
    // then, in its parent's client area: each new resolution scales these.
    struct TPlaced {
        HWND window;
        RECT place;
    };
    std::vector<TPlaced> layout_;
    int layoutDpi_ = 96;
    std::map<UINT_PTR, TTimer*> timers_;
    UINT_PTR nextTimerId_ = 1;
    int nextControlId_ = kFirstUnnamedControlId;
    HWND cameFrom_ = nullptr;  // the foreground window when the form was last shown
    HWND lastFocus_ = nullptr; // the focused control when the form was last active
    void RestoreFocus();
    bool destroyed_ = false;
};

} // namespace ui
