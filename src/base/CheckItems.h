#pragma once
// Names with their check boxes, in list order: what the check list shows and
// what the library keeps, passed between them by value.

#include <string>
#include <vector>

struct TCheckItem {
    std::string Text; // UTF-8 (WTF-8 for a file name), as shown
    bool Checked = false;
};
using TCheckItems = std::vector<TCheckItem>;
