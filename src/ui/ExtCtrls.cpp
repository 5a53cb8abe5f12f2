/*
 * Builds child windows that hold other controls, and value controls that both the program and the
 * user can change. A container registers its window class on first use, offers its messages to its
 * children before looking at them itself, and leaves the drawing to the derived class. The page
 * control makes its sheets its own children and shows the one whose tab is selected. In the radio
 * group, spin edit and track bar, setters and window messages both end in the same stored index,
 * text or position, which is up to date before the callback runs. Create has to come first, since
 * the other calls work on the window it makes.
 */
#include "ui/ExtCtrls.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace ui {

namespace {
constexpr wchar_t kContainerClass[] = L"TavimorContainer";
constexpr int kArrowsWidth = 15;

// Called for every container, so it asks for the class first and registers it only once. The
// window procedure reads the creation parameter as a TControl pointer; a window of this class must
// be created with exactly that type behind the void pointer.
void RegisterContainerClass() {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kContainerClass, &existing))
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &BoundWindowProc<TControl>;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kContainerClass;
    RegisterClassExW(&wc);
}

int TextHeight(HWND window, HFONT font) {
    const WindowDc dc(window);
    const SelectedObject selected(dc.get(), font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.get(), &tm);
    return tm.tmHeight;
}
} // namespace

// ---------------------------------------------------------------- containers

void TContainer::CreateContainer(TWinParent& parent, const TControlSpec& spec, DWORD style) {
    RegisterContainerClass();
    // Set before the window exists, because a message sent during creation may already ask for the
    // parent's font.
    parent_ = &parent;
    CreateChild(parent, kContainerClass, WS_CLIPSIBLINGS | WS_GROUP | style, spec,
                WS_EX_CONTROLPARENT);
}

LRESULT TContainer::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    // A message that belongs to a child ends here with the child's answer; only the rest is the
    // container's own.
    if (RouteToControl(msg, wp, lp, result))
        return result;
    // This branch falls through to the base class, which still sees the message; the font and
    // paint branches answer for themselves.
    if (msg == WM_ENABLE) {
        // What a container draws (a group's caption) follows its state.
        InvalidateRect(Handle(), nullptr, TRUE);
    } else if (msg == WM_GETFONT) {
        // The font it draws its caption with, for whoever measures it.
        return reinterpret_cast<LRESULT>(ParentFont());
    } else if (msg == WM_PAINT) {
        const PaintDc dc(Handle());
        RECT client;
        GetClientRect(Handle(), &client);
        Paint(dc.get(), client);
        return 0;
    }
    return TControl::WindowMessage(msg, wp, lp);
}

void TPanel::Create(TWinParent& parent, const TControlSpec& spec, bool raised) {
    raised_ = raised;
    CreateContainer(parent, spec);
}

void TPanel::Paint(HDC dc, const RECT& client) {
    if (raised_) {
        RECT r = client;
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    }
}

// ------------------------------------------------------------ page control

void TPageControl::Create(TWinParent& parent, const TControlSpec& spec,
                          std::initializer_list<TPageSpec> pages, int activePage) {
    // The sheets belong to the caller: pages_ keeps bare pointers to them, so they must live as
    // long as this control is used.
    parent_ = &parent;
    CreateChild(parent, WC_TABCONTROLW,
                WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | TCS_MULTILINE, spec,
                WS_EX_CONTROLPARENT);
    int index = 0;
    for (const TPageSpec& page : pages) {
        // The tab item takes a pointer to writable text, so the caption needs a buffer of its own
        // that lasts until the message returns.
        std::wstring caption = Utf8ToWide(page.caption);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        SendMessageW(Handle(), TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&item));
        pages_.push_back(page.sheet);
    }
    // Only now, with every tab in its row, is the room left for the sheets known.
    RECT area;
    GetClientRect(Handle(), &area);
    // With FALSE the tab control turns its whole client rectangle into the part left below the tab
    // rows.
    SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (const TPageSpec& page : pages) {
        page.sheet->CreateContainer(*this, {0, 0, 0, 0, "", page.id});
        // The room is in the screen's pixels already.
        MoveWindow(page.sheet->Handle(), area.left, area.top, area.right - area.left,
                   area.bottom - area.top, FALSE);
    }
    // Selecting a tab by message sends no TCN_SELCHANGE, so the sheets are switched by hand here
    // and in SetActivePageIndex.
    SendMessageW(Handle(), TCM_SETCURSEL, activePage, 0);
    ShowActivePage();
}

void TPageControl::SetEnabled(bool enabled) {
    if (enabled == Enabled())
        return;
    if (enabled) {
        for (HWND h : greyed_)
            EnableWindow(h, TRUE);
        greyed_.clear();
        TControl::SetEnabled(true);
        return;
    }
    // A disabled parent makes its controls unusable but not grey: each draws
    // its own state.
    TControl::SetEnabled(false);
    EnumChildWindows(
        Handle(),
        [](HWND h, LPARAM lp) -> BOOL {
            // IsWindowEnabled looks at the child's own state, not its parent's, so only controls
            // that were usable on their own are listed, at any depth. Those already disabled stay
            // out and are not enabled later.
            if (IsWindowEnabled(h))
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&greyed_));
    for (HWND h : greyed_)
        EnableWindow(h, FALSE);
}

int TPageControl::ActivePageIndex() const {
    return static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
}

void TPageControl::SetActivePageIndex(int index) {
    SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowActivePage();
}

HWND TPageControl::ActiveSheet() const {
    // The tab control answers -1 when no tab is selected, which the range check turns into a null
    // window.
    const int active = ActivePageIndex();
    return active >= 0 && active < PageCount() ? pages_[static_cast<std::size_t>(active)]->Handle()
                                               : nullptr;
}

void TPageControl::ShowActivePage() {
    const int active = ActivePageIndex();
    for (std::size_t i = 0; i < pages_.size(); ++i)
        pages_[i]->SetVisible(static_cast<int>(i) == active);
}

LRESULT TPageControl::Notify(const NMHDR& header) {
    // The notification comes after the selection has moved, so ShowActivePage already reads the
    // new tab.
    if (header.code == static_cast<UINT>(TCN_SELCHANGE))
        ShowActivePage();
    return 0;
}

// -------------------------------------------------------------- radio group

void TRadioGroup::Create(TWinParent& parent, const TControlSpec& spec,
                         std::initializer_list<const char*> items, int itemIndex) {
    // A null text counts as an empty caption, for which Paint leaves the frame's top line
    // unbroken.
    caption_ = Utf8ToWide(spec.text ? spec.text : "");
    // The window carries the caption too, for whoever reads it; the group
    // draws it itself.
    CreateContainer(parent, {spec.left, spec.top, spec.width, spec.height, spec.text, spec.id});
    // The buttons share the room below the caption in equal rows.
    const int count = static_cast<int>(items.size());
    const int text = TextHeight(Handle(), ParentFont());
    const int width = Scaled(spec.width);
    // The remainder of the division is split above and below the rows. With a text height of 13, a
    // scaled height of 105, a scaled gap of 5 and four items, room is 87, each row is 21 high and
    // 3 pixels are left over; top is 13 + 1 + 1 = 15, and the rows start at 15, 36, 57 and 78. No
    // items would mean dividing by zero, hence the tests of count.
    const int room = Scaled(spec.height) - text - Scaled(5);
    const int rowHeight = count ? room / count : 0;
    const int top = text + 1 + (count ? room % count : 0) / 2;
    int row = 0;
    for (const char* item : items) {
        // A named group's buttons are named after it, one after the other.
        const int id = spec.id ? spec.id + 1 + row : NextControlId();
        // WS_GROUP on the first button ties the row together, so that checking one by a click
        // clears the others. Its WS_TABSTOP lets Tab enter while nothing is selected.
        const DWORD style =
            WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (row == 0 ? WS_GROUP | WS_TABSTOP : 0);
        HWND button = CreateWindowExW(0, L"BUTTON", Utf8ToWide(item).c_str(), style, Scaled(8),
                                      top + row * rowHeight, width - Scaled(10), rowHeight,
                                      Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                      GetModuleHandleW(nullptr), nullptr);
        Claim(button);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(ParentFont()), FALSE);
        buttons_.push_back(button);
        ++row;
    }
    // The starting selection does not go through Select, so OnClick stays quiet; an index outside
    // the items leaves none selected.
    if (itemIndex >= 0 && itemIndex < count) {
        itemIndex_ = itemIndex;
        SendMessageW(buttons_[static_cast<std::size_t>(itemIndex)], BM_SETCHECK, BST_CHECKED, 0);
    }
}

void TRadioGroup::Paint(HDC dc, const RECT& client) {
    const SelectedObject font(dc, ParentFont());
    SIZE size{};
    GetTextExtentPoint32W(dc, caption_.c_str(), static_cast<int>(caption_.size()), &size);
    RECT frame = client;
    // The frame starts at half the caption's height, and the caption's opaque background then
    // blanks the line behind it, so the frame must be drawn first. A caption 40 wide and 13 high,
    // with a scaled offset of 8, puts the top line at 6 and clears 8 to 50, one pixel more than
    // the text on either side.
    frame.top += size.cy / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!caption_.empty()) {
        const int at = Scaled(8);
        RECT text{at, 0, at + size.cx + 2, size.cy};
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(IsWindowEnabled(Handle()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        ExtTextOutW(dc, at + 1, 0, ETO_OPAQUE, &text, caption_.c_str(),
                    static_cast<UINT>(caption_.size()), nullptr);
    }
}

void TRadioGroup::SetItemIndex(int index) {
    const int last = static_cast<int>(buttons_.size()) - 1;
    // With three buttons, 7 becomes 2 and -5 becomes -1. With no buttons last is -1 and so is
    // every result.
    index = std::clamp(index, -1, last);
    if (index == itemIndex_)
        return;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        SendMessageW(buttons_[i], BM_SETCHECK,
                     static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    if (index < 0) {
        itemIndex_ = -1;
        return;
    }
    Select(index);
}

void TRadioGroup::Command(WORD code, HWND sender) {
    if (code != BN_CLICKED)
        return;
    const auto it = std::find(buttons_.begin(), buttons_.end(), sender);
    // The button has checked itself before it sends BN_CLICKED. A click that leaves it unchecked,
    // or comes from another window, is no selection.
    if (it == buttons_.end() || SendMessageW(sender, BM_GETCHECK, 0, 0) != BST_CHECKED)
        return;
    const int index = static_cast<int>(it - buttons_.begin());
    if (index != itemIndex_)
        Select(index);
}

void TRadioGroup::Select(int index) {
    // Stored before OnClick runs, so the handler reads the new index, and setting that same index
    // again from the handler returns at once.
    itemIndex_ = index;
    // Tab enters the group at its selected button.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        LONG_PTR style = GetWindowLongPtrW(buttons_[i], GWL_STYLE);
        style = static_cast<int>(i) == index ? style | WS_TABSTOP : style & ~WS_TABSTOP;
        SetWindowLongPtrW(buttons_[i], GWL_STYLE, style);
    }
    if (OnClick)
        OnClick();
}

// ---------------------------------------------------------------- spin edit

void TSpinEdit::Create(TWinParent& parent, const TControlSpec& spec, TSpinRange range,
                       std::int32_t value) {
    range_ = range;
    const std::string initial = std::to_string(value);
    CreateChild(parent, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL,
                {spec.left, spec.top, spec.width, spec.height, initial.c_str(), spec.id},
                WS_EX_CLIENTEDGE);
    // The point stays in place if the locale cannot be read; only the first character of a longer
    // separator is used.
    wchar_t separator[4] = L".";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4);
    decimalSeparator_ = separator[0];
    RECT client;
    GetClientRect(Handle(), &client);
    // The arrows are a child of the edit field itself, so their notifications arrive in this
    // object's WindowMessage.
    arrows_ = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE,
                              client.right - Scaled(kArrowsWidth), 0, Scaled(kArrowsWidth),
                              client.bottom, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    // The arrows never move by themselves: a press only asks for a step.
    SendMessageW(arrows_, UDM_SETRANGE32, static_cast<WPARAM>(-1000), 1000);
    // Position 0 lies inside the range, leaving room for a step either way; WindowMessage refuses
    // each move, so it stays there.
    SendMessageW(arrows_, UDM_SETPOS32, 0, 0);
    FitValueBesideArrows();
}

void TSpinEdit::FitValueBesideArrows() {
    // The arrows as wide as the system made them, at the field's right edge,
    // and the text kept out of their way.
    RECT arrows;
    GetWindowRect(arrows_, &arrows);
    const int arrowsWidth = arrows.right - arrows.left;
    // The bound of greater magnitude stands for the longest text: a range of -100 to 50 is
    // measured with "-100". The 64-bit widening keeps abs defined for the lowest 32-bit value.
    const std::wstring widest = std::to_wstring(
        std::abs(std::int64_t{range_.max}) >= std::abs(std::int64_t{range_.min}) ? range_.max
                                                                                 : range_.min);
    SIZE text{};
    {
        const WindowDc dc(Handle());
        const SelectedObject font(
            dc.get(), reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(dc.get(), widest.c_str(), static_cast<int>(widest.size()), &text);
    }
    const int leftMargin = LOWORD(SendMessageW(Handle(), EM_GETMARGINS, 0, 0));
    // Every digit of the largest value must show: a field too narrow for it
    // beside the arrows grows to the right.
    RECT window, client;
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    // The window grows by what the client area lacks. With margin 2, text 30 and arrows 15, need
    // is 51; a client width of 44 in a window of 48 makes the window 55 wide.
    const int need = leftMargin + text.cx + 4 + arrowsWidth;
    if (client.right < need)
        SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left + need - client.right,
                     window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Read again, as the field may just have grown and the arrows go to its new right edge.
    GetClientRect(Handle(), &client);
    MoveWindow(arrows_, client.right - arrowsWidth, 0, arrowsWidth, client.bottom, FALSE);
    SendMessageW(Handle(), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, arrowsWidth + 1));
}

std::int32_t TSpinEdit::Value() const {
    const std::wstring text = Text();
    // wchar_t is 16 bits wide on Windows, so the text can be viewed as char16_t without a copy.
    return SpinValue(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), range_);
}

void TSpinEdit::SetValue(std::int64_t value) {
    const std::wstring text = std::to_wstring(range_.Bound(value));
    // The same text again is no change.
    if (text != Text())
        SetText(text);
}

void TSpinEdit::Step(int direction) {
    // Added in 64 bits, so a step beyond the 32-bit limits reaches Bound as the true sum instead
    // of wrapping.
    SetValue(std::int64_t{Value()} + std::int64_t{direction} * range_.step);
}

void TSpinEdit::Command(WORD code, HWND) {
    if (code == EN_CHANGE && OnChange)
        OnChange();
}

LRESULT TSpinEdit::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    // The arrows do not exist yet while the field is being created, so a font set then takes the
    // ordinary path and Create does the fitting.
    case WM_SETFONT:
        // New lettering (a new resolution): the value must still fit beside the arrows.
        if (arrows_) {
            // The field must have the new font before the fit, which measures with the font
            // WM_GETFONT reports.
            const LRESULT result = TControl::WindowMessage(msg, wp, lp);
            FitValueBesideArrows();
            return result;
        }
        break;
    case WM_CHAR:
        if (!IsSpinChar(static_cast<char16_t>(wp), static_cast<char16_t>(decimalSeparator_))) {
            MessageBeep(0);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        // Taken before the edit control sees them, as it would move the caret.
        if (wp == VK_UP || wp == VK_DOWN) {
            Step(wp == VK_UP ? 1 : -1);
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lp);
        // Only once sender and code match is lp known to be an NMUPDOWN; until then just its
        // leading header is read.
        if (change->hdr.hwndFrom == arrows_ &&
            change->hdr.code == static_cast<UINT>(UDN_DELTAPOS)) {
            if (GetFocus() != Handle())
                SetFocus(Handle());
            // Only the sign of the delta counts, so a held arrow whose delta speeds up still moves
            // one step at a time. Answering 1 stops the arrows from changing their own position.
            Step(change->iDelta > 0 ? 1 : -1);
            return 1;
        }
        break;
    }
    case WM_KILLFOCUS: {
        // The edit control finishes losing the focus before its text may change.
        const LRESULT result = TControl::WindowMessage(msg, wp, lp);
        // Leaving the field for another control of its window brings a value
        // outside the range to its bound; the window losing the focus as a
        // whole (another program, hiding, shutdown) leaves the field as it is.
        const HWND next = reinterpret_cast<HWND>(wp);
        if (!next || GetAncestor(next, GA_ROOT) != GetAncestor(Handle(), GA_ROOT))
            return result;
        const std::int32_t value = Value();
        // In a range of 1 to 10, a value of 25 becomes 10, while one already in range keeps its
        // text as typed.
        if (range_.Bound(value) != value)
            SetValue(value);
        return result;
    }
    default:
        break;
    }
    return TControl::WindowMessage(msg, wp, lp);
}

// ---------------------------------------------------------------- track bar

void TTrackBar::Create(TWinParent& parent, const TControlSpec& spec, int min, int max,
                       int position) {
    min_ = min;
    max_ = max;
    // std::clamp needs min to be no greater than max, here and in SetPosition.
    position_ = std::clamp(position, min, max);
    CreateChild(parent, TRACKBAR_CLASSW, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, spec);
    SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, min_);
    SendMessageW(Handle(), TBM_SETRANGEMAX, FALSE, max_);
    SendMessageW(Handle(), TBM_SETPOS, TRUE, position_);
}

void TTrackBar::SetPosition(int position) {
    position = std::clamp(position, min_, max_);
    if (position == position_)
        return;
    // Setting the position by message sends no scroll notification, so OnChange is raised here,
    // after position_ holds the new value.
    position_ = position;
    SendMessageW(Handle(), TBM_SETPOS, TRUE, position_);
    if (OnChange)
        OnChange();
}

void TTrackBar::Scroll(WORD) {
    // One drag sends several scroll codes, some without movement; comparing with the last known
    // position lets only real changes through to OnChange.
    const int now = static_cast<int>(SendMessageW(Handle(), TBM_GETPOS, 0, 0));
    if (now == position_)
        return;
    position_ = now;
    if (OnChange)
        OnChange();
}

} // namespace ui
