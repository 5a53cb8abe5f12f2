#pragma once
// A list whose items carry two-state check boxes. The items (text as shown,
// in UTF-8, and check state) live in the control; the list box only shows them.

#include "base/CheckItems.h"
#include "ui/Controls.h"

#include <functional>

namespace ui {

class TCheckListBox : public TControl {
public:
    void Create(TWinParent& parent, const TControlSpec& spec, int itemHeight96);
    // The height of a row, and the side of its check box, in pixels.
    void SetItemHeight(int pixels);

    const TCheckItems& Items() const { return items_; }
    TCheckItems& Items() { return items_; }
    // Shows the items anew after they were changed in place.
    void Refresh();
    // All items at once, shown in one redraw.
    void SetItems(TCheckItems items);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    bool Checked(int index) const { return items_[static_cast<std::size_t>(index)].Checked; }
    void SetChecked(int index, bool checked);
    // -1 when none; setting it raises no OnClick.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // A selection by the user, by mouse or keyboard.
    std::function<void()> OnClick;
    // The user toggled the box of the item at this index.
    std::function<void(int)> OnClickCheck;

    void Command(WORD code, HWND sender) override;
    bool DrawItem(const DRAWITEMSTRUCT& item) override;

    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Toggle(int index);

    TCheckItems items_;
    int itemHeight_ = 13;
};

} // namespace ui
