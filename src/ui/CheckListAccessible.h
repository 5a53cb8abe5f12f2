#pragma once
// What a screen reader hears of a check list: each item a check box with its
// text as name, ticked or not, unavailable where it cannot be changed, and a
// default action that toggles it. A list box's own accessible object knows
// the texts but not the boxes we draw into its items.

#include "base/CheckItems.h"
#include "ui/Win32.h"

namespace ui {

// The list as its accessible object sees it.
class ICheckListHost {
public:
    virtual HWND ListWindow() const = 0;
    // Null while the list shows nothing.
    virtual ICheckList* ListModel() const = 0;
    // The default action on an item: the same toggle as a click on its box.
    virtual void ToggleItem(int index) = 0;

protected:
    ~ICheckListHost() = default;
};

class TAccessibleCheckList;

// The window thread's apartment, entered before its first window and left
// after its last: a check list hands its object to a screen reader in
// another process through it. Where it cannot be entered, the lists answer
// as plain list boxes do, which a reader still reads, without the ticks.
class TAccessibleApartment {
public:
    TAccessibleApartment();
    ~TAccessibleApartment();
    TAccessibleApartment(const TAccessibleApartment&) = delete;
    TAccessibleApartment& operator=(const TAccessibleApartment&) = delete;
    bool Entered() const { return entered_; }

private:
    bool entered_ = false;
};

// The control's hold on its accessible object: made at the first question,
// kept while the control lives, cut off from the control when it goes (a
// screen reader may hold it longer and then only hears that it is gone).
class TCheckListAccess {
public:
    explicit TCheckListAccess(ICheckListHost& host) : host_(host) {}
    ~TCheckListAccess();
    TCheckListAccess(const TCheckListAccess&) = delete;
    TCheckListAccess& operator=(const TCheckListAccess&) = delete;

    // The answer to WM_GETOBJECT; false leaves it to the list box, as when
    // the object cannot be handed out.
    bool Answer(WPARAM wp, LPARAM lp, LRESULT& result);
    // Tells the listeners that an item's tick changed.
    static void StateChanged(HWND list, int index);

    static const wchar_t* DefaultAction(bool checked);

private:
    ICheckListHost& host_;
    TAccessibleCheckList* object_ = nullptr;
};

} // namespace ui
