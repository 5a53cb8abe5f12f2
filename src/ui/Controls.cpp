#include "ui/Controls.h"

#include "base/Exception.h"
#include "base/TestHooks.h"
#include "ui/Form.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace ui {

TControl::~TControl() {
    if (!handle_)
        return;
    // The window would outlive this object by a moment; it must not reach it.
    const HWND window = handle_;
    WindowGone(window);
    DestroyWindow(window);
}

void TControl::WindowGone(HWND hwnd) {
    if (!ownClass_)
        UnsubclassWindow(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    handle_ = nullptr;
}

LRESULT TControl::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return DefaultMessage(handle_, msg, wp, lp);
}

LRESULT TControl::DefaultMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ownClass_ ? DefWindowProcW(hwnd, msg, wp, lp) : DefSubclassProc(hwnd, msg, wp, lp);
}

void TControl::CreateChild(TWinParent& parent, const wchar_t* windowClass, DWORD style,
                           const TControlSpec& spec, DWORD exStyle) {
    const int id = parent.NextControlId();
    HWND hwnd = CreateWindowExW(
        exStyle, windowClass, Utf8ToWide(spec.text ? spec.text : "").c_str(),
        WS_CHILD | WS_VISIBLE | style, Scaled(spec.left), Scaled(spec.top), Scaled(spec.width),
        Scaled(spec.height), parent.ParentHandle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), this);
    if (!hwnd)
        throw Exception("Cannot create control");
    Claim(hwnd);
    // A window of our own class was bound as it was created; a system
    // control is subclassed into the same dispatch.
    if (!ownClass_) {
        handle_ = hwnd;
        SubclassWindow(hwnd, *this);
    }
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(parent.ParentFont()), FALSE);
}

namespace {
struct TabEntry {
    HWND window;
    bool stop;
};

// Every usable control in tab order: depth first in creation order, a control
// that holds others followed by what it holds, so that a page control comes
// before the controls of its shown page.
void CollectTabOrder(HWND parent, std::vector<TabEntry>& out) {
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
            continue;
        out.push_back({h, (style & WS_TABSTOP) != 0});
        if (GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
            CollectTabOrder(h, out);
    }
}
} // namespace

HWND NextTabStop(HWND root, HWND from, bool backwards, HWND skip) {
    std::vector<TabEntry> order;
    CollectTabOrder(root, order);
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t at = -1;
    for (std::ptrdiff_t i = 0; i < n; ++i)
        if (order[static_cast<std::size_t>(i)].window == from)
            at = i;
    if (at < 0 && backwards)
        at = 0;
    for (std::ptrdiff_t k = 1; k <= n; ++k) {
        const std::ptrdiff_t j = ((backwards ? at - k : at + k) % n + n) % n;
        const TabEntry& next = order[static_cast<std::size_t>(j)];
        if (next.stop && next.window != skip && !(skip && IsChild(skip, next.window)))
            return next.window;
    }
    return nullptr;
}

namespace {
TControl* ControlOf(HWND child) {
    return child ? reinterpret_cast<TControl*>(GetWindowLongPtrW(child, GWLP_USERDATA)) : nullptr;
}
} // namespace

bool RouteToControl(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_COMMAND:
        if (TControl* control = ControlOf(reinterpret_cast<HWND>(lp))) {
            control->Command(HIWORD(wp), reinterpret_cast<HWND>(lp));
            result = 0;
            return true;
        }
        return false;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        if (TControl* control = ControlOf(header->hwndFrom)) {
            result = control->Notify(*header);
            return true;
        }
        return false;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (TControl* control = ControlOf(reinterpret_cast<HWND>(lp))) {
            control->Scroll(LOWORD(wp));
            result = 0;
            return true;
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (TControl* control = ControlOf(reinterpret_cast<HWND>(lp))) {
            if (HBRUSH brush = control->CtlColor(reinterpret_cast<HDC>(wp))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (TControl* control = ControlOf(item->hwndItem); control && control->DrawItem(*item)) {
            result = TRUE;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void TControl::SetEnabled(bool enabled) {
    if (!enabled)
        MoveFocusOff();
    EnableWindow(Handle(), enabled ? TRUE : FALSE);
}

void TControl::MoveFocusOff() const {
    // Disabling the focused control leaves the focus on nothing, and then no
    // key of its window works, Esc and Tab included; the dialog manager's way
    // is to pass the focus on in the tab order first.
    const HWND focus = GetFocus();
    if (!focus || (focus != Handle() && !IsChild(Handle(), focus)))
        return;
    const HWND root = GetAncestor(Handle(), GA_ROOT);
    const HWND next = NextTabStop(root, Handle(), false, Handle());
    SetFocus(next ? next : root);
}

bool TControl::Enabled() const {
    return IsWindowEnabled(Handle()) != FALSE;
}

void TControl::SetVisible(bool visible) {
    ShowWindow(Handle(), visible ? SW_SHOW : SW_HIDE);
}

void TControl::SetText(const std::wstring& text) {
    SetWindowTextW(Handle(), text.c_str());
}

std::wstring TControl::Text() const {
    return WindowText(Handle());
}

void TLabel::Create(TWinParent& parent, const TControlSpec& spec, DWORD style) {
    CreateChild(parent, L"STATIC", style, spec);
    // A label lies beneath the other controls of its parent, as if drawn on it.
    UINT flags = SWP_NOMOVE | SWP_NOACTIVATE;
    SIZE size{};
    if (spec.width > 0) {
        flags |= SWP_NOSIZE;
    } else {
        // No width given: as large as its one line of text in its parent's font.
        const std::wstring text = Text();
        const WindowDc dc(Handle());
        const SelectedObject font(dc.get(), parent.ParentFont());
        RECT r{0, 0, 0, 0};
        DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_SINGLELINE);
        size = {r.right, r.bottom};
    }
    SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, size.cx, size.cy, flags);
}

void TLabel::SetFont(UniqueFont font, COLORREF color) {
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);
    color_ = color;
    ownColor_ = true;
    InvalidateRect(Handle(), nullptr, TRUE);
}

HBRUSH TLabel::CtlColor(HDC dc) {
    if (!ownColor_)
        return nullptr;
    SetTextColor(dc, color_);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
}

void TButton::Create(TWinParent& parent, const TControlSpec& spec, bool isDefault) {
    // A group of its own: the arrow keys do not wander off a push button.
    CreateChild(parent, L"BUTTON",
                WS_TABSTOP | WS_GROUP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), spec);
}

void TButton::SetGlyph(const wchar_t* resourceName) {
    glyph_ = LoadGlyph(resourceName, COLOR_BTNFACE);
    SendMessageW(Handle(), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(glyph_.get()));
}

void TButton::Command(WORD code, HWND) {
    if (code == BN_CLICKED)
        Click();
}

UniqueBitmap LoadGlyph(const wchar_t* resourceName, int groundSysColor) {
    UniqueBitmap bitmap(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), resourceName,
                                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap)
        return bitmap;
    BITMAP info{};
    GetObjectW(bitmap.get(), sizeof info, &info);
    const UniqueScreenDc screen(GetDC(nullptr));
    const MemoryDc memory(screen.get());
    const HDC dc = memory.get();
    const SelectedObject picture(dc, bitmap.get());
    const COLORREF key = GetPixel(dc, 0, info.bmHeight - 1);
    RGBQUAD table[256];
    const UINT count = GetDIBColorTable(dc, 0, 256, table);
    const COLORREF ground = GetSysColor(groundSysColor);
    for (UINT i = 0; i < count; ++i) {
        if (RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue) == key)
            table[i] = {GetBValue(ground), GetGValue(ground), GetRValue(ground), 0};
    }
    SetDIBColorTable(dc, 0, count, table);
    return bitmap;
}

TTimer::TTimer(TForm& owner) : owner_(owner), id_(owner.AddTimer(this)) {}

TTimer::~TTimer() {
    if (enabled_ && owner_.Handle())
        KillTimer(owner_.Handle(), id_);
    owner_.RemoveTimer(id_);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Rearm();
}

void TTimer::SetInterval(long long milliseconds) {
    const long long bounded = std::clamp<long long>(milliseconds, MinInterval, MaxInterval);
    interval_ = static_cast<unsigned>(bounded);
    Rearm();
}

void TTimer::Rearm() {
    if (!owner_.Handle())
        return;
    KillTimer(owner_.Handle(), id_);
    if (!enabled_)
        return;
    const bool armed = !TAVIMOR_TEST_REFUSES("SetTimer") &&
                       SetTimer(owner_.Handle(), id_, interval_, nullptr) != 0;
    if (!armed) {
        // A timer that never ticks must not look enabled: whatever enabled it
        // stops here, and the error tells the user why nothing happens.
        enabled_ = false;
        throw EOutOfResources("Not enough timers available");
    }
}

} // namespace ui
