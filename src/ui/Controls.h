#pragma once
// Child controls. Each owns its window and releases it with the object,
// unless the window went first with its parent.

#include "ui/Dispatch.h"
#include "ui/Win32.h"

#include <functional>
#include <string>

namespace ui {

// Whatever holds child controls: a form or a container control.
class TWinParent {
public:
    virtual HWND ParentHandle() const = 0;
    virtual HFONT ParentFont() const = 0;
    virtual int NextControlId() = 0;

protected:
    ~TWinParent() = default;
};

// A control's place within its parent and its size, in pixels at 96 dots per
// inch: creation scales them to the screen.
struct TControlSpec {
    int left, top, width, height;
    const char* text; // UTF-8
    // The control's id from the program's table (base/ControlIds.h); 0 has
    // the parent hand out one of the unnamed ids.
    int id = 0;
};

class TControl : public TWindowTarget {
public:
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const { return handle_; }
    // Disabling a control that holds the focus first passes the focus on.
    virtual void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetVisible(bool visible);
    void SetText(const std::wstring& text);
    std::wstring Text() const;

    bool Focused() const { return GetFocus() == Handle(); }

    // Notifications that the parent routed to this control; sender is the
    // child window that sent it (the control's own window or one of its parts).
    virtual void Command(WORD code, HWND sender) { (void)code, (void)sender; }
    virtual LRESULT Notify(const NMHDR& header) { return (void)header, 0; }
    virtual void Scroll(WORD code) { (void)code; }
    // Text colour and background of a static or button part; null for the default.
    virtual HBRUSH CtlColor(HDC dc) { return (void)dc, nullptr; }
    virtual bool DrawItem(const DRAWITEMSTRUCT& item) { return (void)item, false; }

    // The control's own window messages. A system control is subclassed to
    // receive them; what is not handled goes on to its own procedure.
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT DefaultMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    TControl() = default;
    void MoveFocusOff() const;
    void CreateChild(TWinParent& parent, const wchar_t* windowClass, DWORD style,
                     const TControlSpec& spec, DWORD exStyle = 0);
    // Routes the parts' notifications to this control as well.
    void Claim(HWND part) { SetTargetOf(part, this); }

private:
    template <class Target>
    friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    void Bind(HWND hwnd) {
        handle_ = hwnd;
        ownClass_ = true;
    }
    void WindowGone(HWND hwnd) override;

    // Not owned alone: the parent's destruction takes the window with it, and
    // WM_NCDESTROY clears the handle, so that the object never destroys a
    // window twice.
    HWND handle_ = nullptr;
    bool ownClass_ = false; // a window of our own class, bound at creation
};

// Sent by a form to each of its controls once it is laid out at another
// resolution (wParam): what a control draws at a size of its own (a picture)
// is made again at that resolution's size.
constexpr UINT kParentDpiChanged = WM_APP + 0x60;

// The control that Tab reaches from `from` inside the window `root`, forwards or
// backwards, passing over `skip` and everything inside it; null when none.
HWND NextTabStop(HWND root, HWND from, bool backwards, HWND skip = nullptr);

// The parent's messages that concern one of its controls, handed to that
// control; false when none claims the message.
bool RouteToControl(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

class TLabel : public TControl {
public:
    void Create(TWinParent& parent, const TControlSpec& spec, DWORD style = SS_LEFT);
    // A font and colour of its own instead of its parent's.
    void SetFont(UniqueFont font, COLORREF color);
    HBRUSH CtlColor(HDC dc) override;

private:
    UniqueFont font_;
    COLORREF color_ = 0;
    bool ownColor_ = false;
};

class TButton : public TControl {
public:
    void Create(TWinParent& parent, const TControlSpec& spec, bool isDefault = false);
    // A picture beside the text, from a bitmap resource whose lower-left pixel
    // names the colour to leave transparent, at the size for the resolution
    // the button is laid out at, made again when that or the colours change.
    void SetGlyph(const wchar_t* resourceName);
    // The button draws its own face, frame and caption, none of them in the
    // given colour (a colour key that would make them see-through), whatever
    // the theme or the colour scheme would draw.
    void SetSolidFace(COLORREF never);
    std::function<void()> OnClick;
    void Click() {
        if (OnClick)
            OnClick();
    }
    void Command(WORD code, HWND sender) override;
    bool DrawItem(const DRAWITEMSTRUCT& item) override;
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void ReloadGlyph();

    UniqueIcon glyph_;
    const wchar_t* glyphName_ = nullptr; // a resource name, or null for none
    int glyphDpi_ = ScreenDpi();
    bool solidFace_ = false;
    COLORREF never_ = 0;
};

// Puts the label just before the control among its parent's children: the
// standard accessible object of a field takes the label it finds there as
// the field's name.
void LabelFor(TLabel& label, const TControl& control);

// A check box. OnClick follows every change of its tick, by the user or by
// the program.
class TCheckBox : public TControl {
public:
    void Create(TWinParent& parent, const TControlSpec& spec);
    bool Checked() const;
    void SetChecked(bool checked);
    std::function<void()> OnClick;
    void Command(WORD code, HWND sender) override;
};

// A one-line text field. Its name for the accessibility tools is a label of
// its own that is never shown, standing just before it among its parent's
// children, where the standard accessible object of a field looks for its
// label. A character it does not accept is refused as it is typed.
class TEdit : public TControl {
public:
    void Create(TWinParent& parent, const TControlSpec& spec, const std::string& name);
    // Null: every character. Control characters (editing keys) always pass.
    std::function<bool(wchar_t)> AcceptsChar;
    std::function<void()> OnRefusedChar;
    std::function<void()> OnChange; // every change of the text
    std::function<void()> OnExit;   // the field lost the focus
    // The system's balloon at the field, with an error icon.
    void ShowBalloon(const std::wstring& title, const std::wstring& text);
    void HideBalloon();

    void Command(WORD code, HWND sender) override;
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    TLabel name_;
};

// An icon resource at a size in pixels: the image of that size, or a larger
// one scaled down (a smaller one scaled up blurs its edges).
UniqueIcon LoadIconAtSize(const wchar_t* resourceName, int side);
// A bitmap resource with the colour of its lower-left pixel replaced by the
// given system colour, so that it lies on that ground as if transparent.
UniqueBitmap LoadGlyph(const wchar_t* resourceName, int groundSysColor);
// The same picture as an icon at the size for a resolution, the colour of its
// lower-left pixel masked out: a disabled button greys the shape of the
// picture, not its square. In high contrast the shape is in the scheme's
// button text colour.
UniqueIcon LoadGlyphIcon(const wchar_t* resourceName, int dpi);

} // namespace ui
