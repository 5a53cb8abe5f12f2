#include "ui/CheckListBox.h"

#include "ui/Graphics.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

void TCheckListBox::Create(TWinParent& parent, const TControlSpec& spec, int itemHeight96) {
    // A list box without data: it holds the count and the selection, and the
    // model gives each text as it is drawn, so a category of a million lines
    // costs the list nothing but its count.
    CreateChild(parent, L"LISTBOX",
                WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                    LBS_NODATA | LBS_NOINTEGRALHEIGHT,
                spec);
    SetItemHeight(Scaled(itemHeight96));
}

void TCheckListBox::SetItemHeight(int pixels) {
    itemHeight_ = pixels;
    SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, itemHeight_);
    FitWidth();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TCheckListBox::SetModel(ICheckList* model) {
    model_ = model;
    Refresh();
}

void TCheckListBox::Refresh() {
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    SendMessageW(Handle(), LB_SETCOUNT, static_cast<WPARAM>(Count()), 0);
    FitWidth();
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
}

// A text longer than the list is wide can be scrolled into view: the list
// scrolls sideways as far as its longest line reaches, box included. The
// lines longest by their bound are measured at once, a few of them, until
// no line left could be wider than the widest so far; a line wider than all
// of those widens the list as it is drawn, so a list of a million lines
// costs a few measures.
void TCheckListBox::FitWidth() {
    constexpr std::size_t kMeasured = 64;
    const int count = Count();
    std::vector<std::pair<std::size_t, int>> order;
    order.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order.push_back({model_->TextUnitsAtMost(i), i});
    const auto longestFirst = [](const auto& a, const auto& b) { return a.first > b.first; };
    const std::size_t measured = std::min(order.size(), kMeasured);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(measured),
                      order.end(), longestFirst);
    const WindowDc dc(Handle());
    const SelectedObject font(dc.get(),
                              reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    const int widest = std::max<int>(1, metrics.tmMaxCharWidth);
    int longest = 0;
    for (std::size_t k = 0; k < measured; ++k) {
        if (static_cast<long long>(order[k].first) * widest <= longest)
            break;
        const std::wstring text = Utf8ToWide(model_->Text(order[k].second));
        SIZE size{};
        GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
        longest = std::max<int>(longest, size.cx);
    }
    wider_ = 0;
    extent_ = longest > 0 ? itemHeight_ + 2 + longest + 2 : 0;
    SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent_), 0);
}

void TCheckListBox::RedrawItem(int index) {
    RECT r;
    if (SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&r)) != LB_ERR)
        InvalidateRect(Handle(), &r, TRUE);
}

int TCheckListBox::ItemIndex() const {
    return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
}

void TCheckListBox::SetItemIndex(int index) {
    SendMessageW(Handle(), LB_SETCURSEL, index, 0);
}

// LB_ITEMFROMPOINT answers in 16 bits, which names another item from the
// 65,536th on; the rows are all of one height, so the top item and the
// height tell the item exactly.
int TCheckListBox::ItemAt(int y) const {
    RECT client;
    GetClientRect(Handle(), &client);
    if (y < 0 || y >= client.bottom)
        return -1;
    const auto top = SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0);
    const auto height = SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0);
    if (top == LB_ERR || height == LB_ERR || height <= 0)
        return -1;
    const auto index = top + y / height;
    return index < Count() ? static_cast<int>(index) : -1;
}

// A list box without data cannot find an item by its first letter, as a list
// with texts does: the next item after the selected one whose text begins
// with the letter typed, in any case, is selected as a click would.
void TCheckListBox::SelectByLetter(wchar_t letter) {
    const auto upper = [](wchar_t c) {
        return static_cast<wchar_t>(reinterpret_cast<std::uintptr_t>(
            CharUpperW(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(c)))));
    };
    const int count = Count();
    const int from = ItemIndex();
    for (int step = 1; step <= count; ++step) {
        const int index = (from + step) % count;
        const std::string text = model_->Text(index);
        const std::wstring first = Utf8ToWide(std::string_view(text).substr(0, 4));
        if (!first.empty() && upper(first[0]) == upper(letter)) {
            SetItemIndex(index);
            Command(LBN_SELCHANGE, Handle());
            return;
        }
    }
}

void TCheckListBox::Recount(int top, int selected) {
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    // A list box without data takes no item of its own: its count is all
    // there is to change.
    SendMessageW(Handle(), LB_SETCOUNT, static_cast<WPARAM>(Count()), 0);
    FitWidth();
    SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, top)), 0);
    SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TCheckListBox::ItemsInserted(int index, int count) {
    if (count <= 0)
        return;
    const int top = static_cast<int>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0));
    const int selected = ItemIndex();
    const auto shifted = [&](int item) { return item >= index ? item + count : item; };
    Recount(top > index ? shifted(top) : top, selected < 0 ? -1 : shifted(selected));
    for (int i = 0; i < count; ++i)
        NotifyWinEvent(EVENT_OBJECT_CREATE, Handle(), OBJID_CLIENT, index + i + 1);
}

void TCheckListBox::ItemsRemoved(int index, int count) {
    if (count <= 0)
        return;
    const int top = static_cast<int>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0));
    const int selected = ItemIndex();
    const int last = Count() - 1;
    const auto kept = [&](int item) {
        if (item < index)
            return item;
        if (item >= index + count)
            return item - count;
        return std::min(index, last);
    };
    Recount(kept(top), selected < 0 ? -1 : kept(selected));
    // The last first: each child id still names the item the reader knew.
    for (int i = count; i-- > 0;)
        NotifyWinEvent(EVENT_OBJECT_DESTROY, Handle(), OBJID_CLIENT, index + i + 1);
}

// The menu opens where the user pointed, or, asked for by the keyboard, at
// the selected item's text (inside the list, should it be scrolled away).
void TCheckListBox::ContextMenu(LPARAM at) {
    POINT screen{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    int index = -1;
    if (at == -1) {
        index = ItemIndex();
        RECT client{};
        GetClientRect(Handle(), &client);
        POINT point{client.left, client.top};
        RECT item{};
        if (index >= 0 && SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(&item)) != LB_ERR)
            point = {std::clamp<LONG>(item.left + itemHeight_ + 2, client.left, client.right),
                     std::clamp<LONG>(item.bottom, client.top, client.bottom)};
        screen = point;
        ClientToScreen(Handle(), &screen);
    } else {
        POINT client = screen;
        ScreenToClient(Handle(), &client);
        index = ItemAt(client.y);
    }
    OnContextMenu(index, screen);
}

void TCheckListBox::Command(WORD code, HWND) {
    if (code == LBN_SELCHANGE && OnClick)
        OnClick();
}

// The user's toggle goes to the model, which holds every check mark.
void TCheckListBox::Toggle(int index) {
    if (index < 0 || index >= Count() || !Changeable(index))
        return;
    model_->SetChecked(index, !model_->Checked(index));
    TellToggled(index);
}

void TCheckListBox::SetChecked(int index, bool checked) {
    if (index < 0 || index >= Count() || model_->Checked(index) == checked)
        return;
    model_->SetChecked(index, checked);
    TellToggled(index);
}

void TCheckListBox::ItemChanged(int index) {
    if (index >= 0 && index < Count())
        TellToggled(index);
}

bool TCheckListBox::Changeable(int index) const {
    return model_->CanChange(index);
}

void TCheckListBox::TellToggled(int index) {
    RedrawItem(index);
    TCheckListAccess::StateChanged(Handle(), index);
}

bool TCheckListBox::DrawItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1))
        return true;
    const bool selected = item.itemState & ODS_SELECTED;
    const COLORREF ground = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int box = itemHeight_;
    RECT check{item.rcItem.left + 1, item.rcItem.top + 1, item.rcItem.left + box - 1,
               item.rcItem.bottom - 1};
    const int index = static_cast<int>(item.itemID);
    const bool fixed = index < Count() && !model_->CanChange(index);
    const bool checked = index < Count() && model_->Checked(index);
    const COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT
                                     : fixed  ? COLOR_GRAYTEXT
                                              : COLOR_WINDOWTEXT);
    const bool contrast = HighContrast();
    if (contrast) {
        // The system's flat box draws in the 3-D colours, which a
        // high-contrast scheme does not name: the box takes the item's own.
        InflateRect(&check, -1, -1);
        DrawCheckBox(item.hDC, check, checked, ink, ground);
    } else {
        UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
        if (checked)
            state |= DFCS_CHECKED;
        if (fixed)
            state |= DFCS_INACTIVE;
        DrawFrameControl(item.hDC, &check, DFC_BUTTON, state);
    }
    RECT text = item.rcItem;
    text.left += box + 2;
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, ink);
    if (index < Count()) {
        const std::wstring w = Utf8ToWide(model_->Text(index));
        DrawTextW(item.hDC, w.c_str(), static_cast<int>(w.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
        SIZE size{};
        GetTextExtentPoint32W(item.hDC, w.c_str(), static_cast<int>(w.size()), &size);
        wider_ = std::max(wider_, box + 2 + static_cast<int>(size.cx) + 2);
    }
    // The focus is shown whatever the keyboard cues say: the user of a
    // scheme that marks little else must see where the space bar acts.
    if (item.itemState & ODS_FOCUS) {
        if (contrast)
            DrawDottedFrame(item.hDC, item.rcItem,
                            GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        else
            DrawFocusRect(item.hDC, &item.rcItem);
    }
    return true;
}

LRESULT TCheckListBox::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const LRESULT result = Handled(msg, wp, lp);
    // A line drawn wider than the list scrolls: widened after the drawing,
    // never from inside it.
    if (wider_ > extent_) {
        extent_ = wider_;
        SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent_), 0);
    }
    return result;
}

LRESULT TCheckListBox::Handled(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The click selects the item first, then a click on its box toggles it.
        const LRESULT result = TControl::WindowMessage(msg, wp, lp);
        const int x = static_cast<short>(LOWORD(lp));
        const int index = ItemAt(static_cast<short>(HIWORD(lp)));
        if (index >= 0 && x < itemHeight_)
            Toggle(index);
        return result;
    }
    case WM_RBUTTONDOWN: {
        // As in Explorer's lists: the item under the button is the one the
        // menu is for, selected as a click selects it.
        SetFocus(Handle());
        const int index = ItemAt(static_cast<short>(HIWORD(lp)));
        if (index >= 0 && index != ItemIndex()) {
            SetItemIndex(index);
            Command(LBN_SELCHANGE, Handle());
        }
        break;
    }
    case WM_CONTEXTMENU:
        if (OnContextMenu) {
            menuKeyWaits_ = false;
            ContextMenu(lp);
            return 0;
        }
        break;
    case WM_KEYUP:
        // Windows makes the menu key's request out of the key in the default
        // handling; Wine makes none. The key's release asks itself where the
        // default handling of its press and release asked for nothing.
        if (wp == VK_APPS && OnContextMenu) {
            const LRESULT result = TControl::WindowMessage(msg, wp, lp);
            if (std::exchange(menuKeyWaits_, false))
                ContextMenu(-1);
            return result;
        }
        break;
    case WM_KEYDOWN:
        if (wp == VK_SPACE) {
            Toggle(ItemIndex());
            return 0;
        }
        if (wp == VK_APPS)
            menuKeyWaits_ = true;
        if (OnKey && (wp == VK_INSERT || wp == VK_F2 || wp == VK_DELETE) &&
            GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 &&
            GetKeyState(VK_MENU) >= 0) {
            OnKey(wp == VK_INSERT ? TListKey::Insert
                  : wp == VK_F2   ? TListKey::Edit
                                  : TListKey::Delete);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == L' ')
            return 0;
        if (wp > L' ') {
            SelectByLetter(static_cast<wchar_t>(wp));
            return 0;
        }
        break;
    case WM_GETOBJECT: {
        LRESULT answer = 0;
        if (access_.Answer(wp, lp, answer))
            return answer;
        break;
    }
    default:
        break;
    }
    return TControl::WindowMessage(msg, wp, lp);
}

} // namespace ui
