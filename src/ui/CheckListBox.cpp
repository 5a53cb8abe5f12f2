#include "ui/CheckListBox.h"

#include "ui/Graphics.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ui {

void TCheckListBox::Create(TWinParent& parent, const TControlSpec& spec, int itemHeight96) {
    CreateChild(parent, L"LISTBOX",
                WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                    LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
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
    // Filled with the redraw held and the room asked for once: a list of
    // thousands of lines would otherwise repaint and grow at every line.
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    const int count = Count();
    std::vector<std::wstring> texts;
    texts.reserve(static_cast<std::size_t>(count));
    std::size_t chars = 0;
    for (int i = 0; i < count; ++i) {
        texts.push_back(Utf8ToWide(model_->Text(i)));
        chars += texts.back().size() + 1;
    }
    SendMessageW(Handle(), LB_INITSTORAGE, texts.size(), chars * sizeof(wchar_t));
    // The lines go straight to the list box's own procedure: through the
    // subclass chain every message looks up the window's properties, which
    // under Wine is a round trip to its server and made a 2,000-line list
    // take a fifth of a second.
    const auto listProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(Handle(), GCLP_WNDPROC));
    for (const std::wstring& text : texts)
        CallWindowProcW(listProc, Handle(), LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(text.c_str()));
    FitWidth(texts);
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TCheckListBox::FitWidth() {
    std::vector<std::wstring> texts;
    const int count = Count();
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(Utf8ToWide(model_->Text(i)));
    FitWidth(texts);
}

// A text longer than the list is wide can be scrolled into view: the list
// scrolls sideways as far as its longest line reaches, box included.
void TCheckListBox::FitWidth(const std::vector<std::wstring>& texts) {
    const WindowDc dc(Handle());
    const SelectedObject font(dc.get(),
                              reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    const int widest = std::max<int>(1, metrics.tmMaxCharWidth);
    // Measured from the longest line down, until no line left could be wider
    // than the widest so far: a list of thousands of lines costs a few.
    std::vector<const std::wstring*> order;
    order.reserve(texts.size());
    for (const std::wstring& text : texts)
        order.push_back(&text);
    std::sort(order.begin(), order.end(),
              [](const std::wstring* a, const std::wstring* b) { return a->size() > b->size(); });
    int longest = 0;
    for (const std::wstring* text : order) {
        if (static_cast<long long>(text->size()) * widest <= longest)
            break;
        SIZE size{};
        GetTextExtentPoint32W(dc.get(), text->c_str(), static_cast<int>(text->size()), &size);
        longest = std::max<int>(longest, size.cx);
    }
    const int extent = longest > 0 ? itemHeight_ + 2 + longest + 2 : 0;
    SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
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
    case WM_KEYDOWN:
        if (wp == VK_SPACE) {
            Toggle(ItemIndex());
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == L' ')
            return 0;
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
