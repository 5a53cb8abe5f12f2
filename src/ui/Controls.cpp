#include "ui/Controls.h"

#include "ui/Exception.h"
#include "ui/Form.h"

#include <algorithm>

namespace ui {

TControl::~TControl() = default;

void TControl::CreateChild(TWinParent& parent, const wchar_t* windowClass, DWORD style,
                           const TControlSpec& spec, DWORD exStyle) {
    const int id = parent.NextControlId();
    HWND hwnd =
        CreateWindowExW(exStyle, windowClass, Utf8ToWide(spec.text ? spec.text : "").c_str(),
                        WS_CHILD | WS_VISIBLE | style, spec.left, spec.top, spec.width, spec.height,
                        parent.ParentHandle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), this);
    if (!hwnd)
        throw Exception("Cannot create control");
    handle_.reset(hwnd);
    Claim(hwnd);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(parent.ParentFont()), FALSE);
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
    EnableWindow(Handle(), enabled ? TRUE : FALSE);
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
        HDC dc = GetDC(Handle());
        const HGDIOBJ old = SelectObject(dc, parent.ParentFont());
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(dc, old);
        ReleaseDC(Handle(), dc);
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
    HDC dc = CreateCompatibleDC(screen.get());
    const HGDIOBJ old = SelectObject(dc, bitmap.get());
    const COLORREF key = GetPixel(dc, 0, info.bmHeight - 1);
    RGBQUAD table[256];
    const UINT count = GetDIBColorTable(dc, 0, 256, table);
    const COLORREF ground = GetSysColor(groundSysColor);
    for (UINT i = 0; i < count; ++i) {
        if (RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue) == key)
            table[i] = {GetBValue(ground), GetGValue(ground), GetRValue(ground), 0};
    }
    SetDIBColorTable(dc, 0, count, table);
    SelectObject(dc, old);
    DeleteDC(dc);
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
    if (enabled_)
        SetTimer(owner_.Handle(), id_, interval_, nullptr);
}

} // namespace ui
