#pragma once
// What a check list shows: names with two-state boxes, held by their owner.
// The list asks for them as it draws and hands the user's toggles back, so
// every check mark lives in one place.

#include <string>

class ICheckList {
public:
    virtual int Count() const = 0;
    // UTF-8 (WTF-8 for a file name), as shown.
    virtual std::string Text(int index) const = 0;
    virtual bool Checked(int index) const = 0;
    virtual void SetChecked(int index, bool checked) = 0;
    // False for an item whose tick cannot be changed now (a change could not
    // be kept): it is shown greyed, and told to a screen reader, as unavailable.
    virtual bool CanChange(int index) const {
        (void)index;
        return true;
    }

protected:
    ~ICheckList() = default;
};
