#pragma once
// A list whose items carry two-state check boxes: a view of a check list
// that its owner holds. The list box keeps no text and no check: it asks the
// model for each as it draws, and a screen reader hears them from the model.

#include "base/CheckItems.h"
#include "ui/CheckListAccessible.h"
#include "ui/Controls.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

// The keys of a list that ask its owner to add, change or remove an item.
enum class TListKey { Insert, Edit, Delete };

class TCheckListBox : public TControl, private ICheckListHost {
public:
    void Create(TWinParent& parent, const TControlSpec& spec, int itemHeight96);
    // The height of a row, and the side of its check box, in pixels.
    void SetItemHeight(int pixels);

    // The list shown; nullptr shows nothing. It must outlive the control or be
    // taken away first.
    void SetModel(ICheckList* model);
    // Shows the model's items anew, all in one redraw.
    void Refresh();
    int Count() const { return model_ ? model_->Count() : 0; }
    bool Checked(int index) const { return model_ && model_->Checked(index); }
    // An item's text as shown (UTF-8).
    std::string Text(int index) const { return model_ ? model_->Text(index) : std::string(); }
    // -1 when none; setting it raises no OnClick.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // A tick set by the program: through the model, shown and told as the
    // user's is.
    void SetChecked(int index, bool checked);
    // The model changed an item's tick by itself: shown and told.
    void ItemChanged(int index);

    // The model gained `count` items at `index`, or lost the `count` items
    // that stood there: the list shows the new count with the same items in
    // view, the selected item stays selected where it is still there (one
    // removed hands the selection to the item now in its place, or to the
    // last), and a screen reader hears each item come or go. Neither raises
    // OnClick: the owner that changed the model reads ItemIndex.
    void ItemsInserted(int index, int count = 1);
    void ItemsRemoved(int index, int count = 1);

    // A selection by the user, by mouse or keyboard.
    std::function<void()> OnClick;
    // The user asks for the list's menu: the right button on an item, which
    // selects that item first (as a click would), or Shift+F10 or the menu
    // key, at the selected item. `index` is the item the menu is for, -1 for
    // none (below the last item, or none selected); `screen` is where the
    // menu opens, in screen pixels. Without a handler the request goes on to
    // the parent, as a list box's does.
    std::function<void(int index, POINT screen)> OnContextMenu;
    // Insert, F2 or Delete pressed in the list with no Shift, Ctrl or Alt.
    // Without a handler the keys do what a list box does with them.
    std::function<void(TListKey key)> OnKey;

    void Command(WORD code, HWND sender) override;
    bool DrawItem(const DRAWITEMSTRUCT& item) override;

    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Toggle(int index);
    void SelectByLetter(wchar_t letter);
    // The item under a point of the client area at height y; -1 when none.
    int ItemAt(int y) const;
    void RedrawItem(int index);
    // Shows the model's new count, keeping the given item at the top of the
    // view and the given one selected.
    void Recount(int top, int selected);
    void ContextMenu(LPARAM at);
    void FitWidth();
    LRESULT Handled(UINT msg, WPARAM wp, LPARAM lp);

    // What a screen reader asks and hears.
    HWND ListWindow() const override { return Handle(); }
    ICheckList* ListModel() const override { return model_; }
    void ToggleItem(int index) override { Toggle(index); }
    bool Changeable(int index) const;
    void TellToggled(int index);

    ICheckList* model_ = nullptr;
    int itemHeight_ = 13;
    // How far the list scrolls sideways, and the widest line drawn since.
    int extent_ = 0;
    int wider_ = 0;
    TCheckListAccess access_{*this};
    // The menu key is down and no request for the menu came of it yet.
    bool menuKeyWaits_ = false;
};

} // namespace ui
