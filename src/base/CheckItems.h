#pragma once
// What a check list shows: names with two-state boxes, held by their owner.
// The list asks for them as it draws and hands the user's toggles back, so
// every check mark lives in one place.

#include <cstddef>
#include <string>

class ICheckList {
public:
    virtual int Count() const = 0;
    // UTF-8 (WTF-8 for a file name), as shown.
    virtual std::string Text(int index) const = 0;
    // No fewer UTF-16 units than Text(index) widens to, found without making
    // the text: a list measures the longest few of a million lines by it.
    virtual std::size_t TextUnitsAtMost(int index) const { return Text(index).size(); }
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
