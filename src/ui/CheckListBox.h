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

    // A selection by the user, by mouse or keyboard.
    std::function<void()> OnClick;

    void Command(WORD code, HWND sender) override;
    bool DrawItem(const DRAWITEMSTRUCT& item) override;

    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Toggle(int index);
    void SelectByLetter(wchar_t letter);
    // The item under a point of the client area at height y; -1 when none.
    int ItemAt(int y) const;
    void RedrawItem(int index);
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
};

} // namespace ui
