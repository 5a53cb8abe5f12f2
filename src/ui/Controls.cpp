#include "ui/Controls.h"

#include "base/Exception.h"
#include "ui/Graphics.h"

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
    SetTargetOf(hwnd, nullptr);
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
    const int id = spec.id ? spec.id : parent.NextControlId();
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

// Every usable control in tab order: depth first in the order the eye reads
// them (rows from the top, left to right within a row), a control that holds
// others followed by what it holds, so that a page control comes before the
// controls of its shown page.
void CollectTabOrder(HWND parent, std::vector<TabEntry>& out) {
    struct Sibling {
        HWND window;
        RECT place;
    };
    std::vector<Sibling> siblings;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
            continue;
        RECT r{};
        GetWindowRect(h, &r);
        siblings.push_back({h, r});
    }
    // Creation order where the places say nothing: a row is the same top.
    std::stable_sort(siblings.begin(), siblings.end(), [](const Sibling& a, const Sibling& b) {
        return a.place.top != b.place.top ? a.place.top < b.place.top : a.place.left < b.place.left;
    });
    for (const Sibling& s : siblings) {
        const LONG_PTR style = GetWindowLongPtrW(s.window, GWL_STYLE);
        out.push_back({s.window, (style & WS_TABSTOP) != 0});
        if (GetWindowLongPtrW(s.window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
            CollectTabOrder(s.window, out);
    }
}
} // namespace

namespace {
// Tab lands on the selected button of a radio group, as in any dialog; the
// group's first button is its tab stop only while none is selected.
HWND CheckedInGroup(HWND radio) {
    if ((GetWindowLongPtrW(radio, GWL_STYLE) & BS_TYPEMASK) != BS_AUTORADIOBUTTON)
        return radio;
    const HWND parent = GetParent(radio);
    HWND h = radio;
    do {
        if (SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return h;
        h = GetNextDlgGroupItem(parent, h, FALSE);
    } while (h && h != radio);
    return radio;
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
            return CheckedInGroup(next.window);
    }
    return nullptr;
}

namespace {
TControl* ControlOf(HWND child) {
    return child ? dynamic_cast<TControl*>(TargetOf(child)) : nullptr;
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
    glyphName_ = resourceName;
    ReloadGlyph();
}

void TButton::ReloadGlyph() {
    if (!glyphName_)
        return;
    UniqueIcon glyph = LoadGlyphIcon(glyphName_, glyphDpi_);
    SendMessageW(Handle(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyph.get()));
    // The old picture goes only once the button no longer shows it.
    glyph_ = std::move(glyph);
}

LRESULT TButton::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case kParentDpiChanged:
        // The picture is drawn at the size of the button's new resolution,
        // as the caption beside it is.
        glyphDpi_ = static_cast<int>(wp);
        ReloadGlyph();
        return 0;
    case WM_SYSCOLORCHANGE:
        // In high contrast the picture is in the scheme's text colour.
        ReloadGlyph();
        break;
    default:
        break;
    }
    return TControl::WindowMessage(msg, wp, lp);
}

void TButton::SetSolidFace(COLORREF never) {
    solidFace_ = true;
    never_ = never;
    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    SetWindowLongPtrW(Handle(), GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
    InvalidateRect(Handle(), nullptr, TRUE);
}

namespace {
// The nearest colour that is not the one to avoid: one step darker.
COLORREF AwayFrom(COLORREF color, COLORREF never) {
    if (color != never)
        return color;
    const auto step = [](BYTE c) { return static_cast<BYTE>(c > 0 ? c - 1 : 1); };
    return RGB(step(GetRValue(color)), step(GetGValue(color)), step(GetBValue(color)));
}
} // namespace

bool TButton::DrawItem(const DRAWITEMSTRUCT& item) {
    if (!solidFace_)
        return false;
    const HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool down = item.itemState & ODS_SELECTED;
    const bool contrast = HighContrast();
    // In high contrast only the button colours of the scheme: the frame in
    // its text colour, where the 3-D colours would draw a frame the scheme
    // does not name.
    const auto solid = [&](int sysColor) {
        if (contrast && sysColor != COLOR_BTNFACE && sysColor != COLOR_GRAYTEXT)
            sysColor = COLOR_BTNTEXT;
        return AwayFrom(GetSysColor(sysColor), never_);
    };
    const auto fill = [dc](const RECT& area, COLORREF color) {
        const UniqueBrush brush(CreateSolidBrush(color));
        FillRect(dc, &area, brush.get());
    };
    // A frame of two lines a side, as a classic push button has, every line
    // in a solid colour.
    const COLORREF outerLight = solid(down ? COLOR_3DDKSHADOW : COLOR_3DHILIGHT);
    const COLORREF outerDark = solid(COLOR_3DDKSHADOW);
    const COLORREF innerLight = solid(down ? COLOR_3DSHADOW : COLOR_3DLIGHT);
    const COLORREF innerDark = solid(COLOR_3DSHADOW);
    for (const auto& [light, dark] :
         {std::pair{outerLight, outerDark},
          contrast ? std::pair{solid(COLOR_BTNFACE), solid(COLOR_BTNFACE)}
                   : std::pair{innerLight, innerDark}}) {
        fill({r.left, r.top, r.right, r.top + 1}, light);
        fill({r.left, r.top, r.left + 1, r.bottom}, light);
        fill({r.left, r.bottom - 1, r.right, r.bottom}, dark);
        fill({r.right - 1, r.top, r.right, r.bottom}, dark);
        InflateRect(&r, -1, -1);
    }
    fill(r, solid(COLOR_BTNFACE));
    const std::wstring caption = Text();
    RECT text = r;
    if (down)
        OffsetRect(&text, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, solid((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    const UINT prefix = (item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefix);
    if ((item.itemState & ODS_FOCUS) && contrast) {
        // Always shown in high contrast, in the text colour: an inverted
        // frame would be a colour outside the scheme.
        RECT focus = r;
        InflateRect(&focus, -2, -2);
        DrawDottedFrame(dc, focus, solid(COLOR_BTNTEXT));
    } else if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        // The dotted focus frame inverts what lies beneath: drawn on the face,
        // it never comes out as the key colour unless the face inverts to it.
        RECT focus = r;
        InflateRect(&focus, -2, -2);
        const COLORREF face = solid(COLOR_BTNFACE);
        const COLORREF inverted =
            RGB(255 - GetRValue(face), 255 - GetGValue(face), 255 - GetBValue(face));
        if (inverted != never_)
            DrawFocusRect(dc, &focus);
    }
    return true;
}

void TButton::Command(WORD code, HWND) {
    if (code == BN_CLICKED)
        Click();
}

void TCheckBox::Create(TWinParent& parent, const TControlSpec& spec) {
    CreateChild(parent, L"BUTTON", WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, spec);
}

bool TCheckBox::Checked() const {
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
    if (checked == Checked())
        return;
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (OnClick)
        OnClick();
}

void TCheckBox::Command(WORD code, HWND) {
    if (code == BN_CLICKED && OnClick)
        OnClick();
}

void TEdit::Create(TWinParent& parent, const TControlSpec& spec, const std::string& name) {
    CreateChild(parent, L"EDIT", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, spec, WS_EX_CLIENTEDGE);
    name_.Create(parent, {spec.left, spec.top, 1, 1, name.c_str()}, SS_LEFT | SS_NOPREFIX);
    name_.SetVisible(false);
    LabelFor(name_, *this);
}

void LabelFor(TLabel& label, const TControl& control) {
    // The label moves up to where the control stood, and the control
    // follows it.
    const HWND before = GetWindow(control.Handle(), GW_HWNDPREV);
    SetWindowPos(label.Handle(), before ? before : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(control.Handle(), label.Handle(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TEdit::ShowBalloon(const std::wstring& title, const std::wstring& text) {
    EDITBALLOONTIP tip{};
    tip.cbStruct = sizeof tip;
    tip.pszTitle = title.c_str();
    tip.pszText = text.c_str();
    tip.ttiIcon = TTI_ERROR;
    SendMessageW(Handle(), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

void TEdit::HideBalloon() {
    SendMessageW(Handle(), EM_HIDEBALLOONTIP, 0, 0);
}

void TEdit::Command(WORD code, HWND) {
    if (code == EN_CHANGE && OnChange)
        OnChange();
    else if (code == EN_KILLFOCUS && OnExit)
        OnExit();
}

LRESULT TEdit::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CHAR && wp >= 0x20 && AcceptsChar && !AcceptsChar(static_cast<wchar_t>(wp))) {
        if (OnRefusedChar)
            OnRefusedChar();
        return 0;
    }
    return TControl::WindowMessage(msg, wp, lp);
}

UniqueIcon LoadIconAtSize(const wchar_t* resourceName, int side) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The common controls of version 6 scale a larger image down; where the
    // call is missing, the loader stretches the nearest size it finds. Asked
    // of the library already loaded, which the manifest makes version 6: a
    // fresh load from the system folder would be version 5, without it.
    using ScaleDownFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
    static const auto scaleDown = [] {
        const HMODULE controls = GetModuleHandleW(L"comctl32.dll");
        return controls ? reinterpret_cast<ScaleDownFn>(reinterpret_cast<void*>(
                              GetProcAddress(controls, "LoadIconWithScaleDown")))
                        : nullptr;
    }();
    HICON icon = nullptr;
    if (scaleDown && SUCCEEDED(scaleDown(instance, resourceName, side, side, &icon)) && icon)
        return UniqueIcon(icon);
    return UniqueIcon(
        static_cast<HICON>(LoadImageW(instance, resourceName, IMAGE_ICON, side, side, 0)));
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

UniqueIcon LoadGlyphIcon(const wchar_t* resourceName, int dpi) {
    const UniqueBitmap bitmap(static_cast<HBITMAP>(LoadImageW(
        GetModuleHandleW(nullptr), resourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap)
        return nullptr;
    BITMAP info{};
    GetObjectW(bitmap.get(), sizeof info, &info);
    const int w = info.bmWidth, h = info.bmHeight;
    // Drawn for 96 dots per inch; at another resolution each of its pixels
    // becomes a block of the screen's (nearest neighbour: the picture's hard
    // edges stay hard, twice as large at twice the resolution).
    const int sw = std::max(1, ScaledTo(w, dpi)), sh = std::max(1, ScaledTo(h, dpi));
    // In high contrast the shape alone, in the scheme's button text colour.
    const bool contrast = HighContrast();
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    const UniqueScreenDc screen(GetDC(nullptr));
    const UniqueBitmap color(CreateCompatibleBitmap(screen.get(), sw, sh));
    const UniqueBitmap mask(CreateBitmap(sw, sh, 1, 1, nullptr));
    {
        const MemoryDc source(screen.get()), target(screen.get()), masked(screen.get());
        const SelectedObject from(source.get(), bitmap.get());
        const SelectedObject to(target.get(), color.get());
        const SelectedObject bits(masked.get(), mask.get());
        const COLORREF key = GetPixel(source.get(), 0, h - 1);
        for (int y = 0; y < sh; ++y) {
            for (int x = 0; x < sw; ++x) {
                const COLORREF c = GetPixel(source.get(), x * w / sw, y * h / sh);
                const bool ground = c == key;
                SetPixel(target.get(), x, y, ground ? RGB(0, 0, 0) : contrast ? ink : c);
                SetPixel(masked.get(), x, y, ground ? RGB(255, 255, 255) : RGB(0, 0, 0));
            }
        }
    }
    ICONINFO icon{};
    icon.fIcon = TRUE;
    icon.hbmColor = color.get();
    icon.hbmMask = mask.get();
    return UniqueIcon(CreateIconIndirect(&icon));
}

} // namespace ui
