#include "ui/Controls.h"

#include "ui/Exception.h"
#include "ui/Form.h"

#include <algorithm>

namespace ui {

TControl::~TControl() = default;

void TControl::CreateChild(TForm& parent, const wchar_t* windowClass, DWORD style,
                           const TControlSpec& spec) {
    const int id = parent.NextControlId();
    HWND hwnd =
        CreateWindowExW(0, windowClass, Utf8ToWide(spec.text ? spec.text : "").c_str(),
                        WS_CHILD | WS_VISIBLE | style, spec.left, spec.top, spec.width, spec.height,
                        parent.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (!hwnd)
        throw Exception("Cannot create control");
    handle_.reset(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(parent.Font()), FALSE);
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

void TLabel::Create(TForm& parent, const TControlSpec& spec) {
    CreateChild(parent, L"STATIC", SS_LEFT, spec);
}

void TButton::Create(TForm& parent, const TControlSpec& spec, bool isDefault) {
    CreateChild(parent, L"BUTTON", WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                spec);
}

void TButton::Command(WORD code) {
    if (code == BN_CLICKED)
        Click();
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
