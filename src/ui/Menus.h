#pragma once
// The pop-up menu and the font dialog.

#include "ui/Font.h"
#include "ui/Win32.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace ui {

struct MenuDestroyer {
    void operator()(HMENU h) const noexcept { DestroyMenu(h); }
};
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

// An item of a submenu: its command and its caption (UTF-8).
struct TMenuItem {
    UINT id;
    const char* caption;
};

class TPopupMenu {
public:
    TPopupMenu();
    // The item's command reaches the owner window as WM_COMMAND with its id.
    void AddItem(UINT id, const char* captionUtf8, HBITMAP picture);
    // An item that opens a submenu of these items, whose commands reach the
    // owner window as the others' do.
    void AddSubmenu(const char* captionUtf8, std::initializer_list<TMenuItem> items);
    void AddSeparator();
    // An item that does not apply now is taken out of the menu, and put back
    // in its place when it does.
    void SetItemShown(UINT id, bool shown);
    // The item drawn in bold, which a double action would choose.
    void SetDefaultItem(UINT id);
    // Opens with its top-left corner at the point, follows the right button,
    // unfolds upwards where menus are animated; returns once it has closed.
    void Popup(HWND owner, POINT at) const;
    HMENU Handle() const { return menu_.get(); }

private:
    // Every entry as added, so that an item taken out goes back in its place.
    struct TEntry {
        UINT id; // 0 for a submenu or a separator, which stay
        std::wstring caption;
        HBITMAP picture;
        bool shown;
    };
    void Insert(const TEntry& entry, UINT position);

    UniqueMenu menu_;
    std::vector<TEntry> entries_;
};

// The system's font dialog over the owner: screen fonts, no size limits,
// underline, strike-out and colour. On OK the font takes every attribute of the
// choice and true is returned; a cancel leaves it as it was.
bool ExecuteFontDialog(HWND owner, TFont& font);

} // namespace ui

namespace ui {

// A command with its caption and keyboard short cut, run alike from every
// control, menu item or key bound to it.
struct TAction {
    const char* caption; // UTF-8
    UINT shortCut;       // a virtual key pressed without modifiers; 0 for none
    std::function<void()> OnExecute;

    void Execute() const {
        if (OnExecute)
            OnExecute();
    }
};

} // namespace ui
