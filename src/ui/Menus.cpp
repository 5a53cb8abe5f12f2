#include "ui/Menus.h"

#include "base/Exception.h"
#include "ui/Graphics.h"

#include <commdlg.h>

#include <cstring>
#include <string>

namespace ui {

TPopupMenu::TPopupMenu() : menu_(CreatePopupMenu()) {}

namespace {
void InsertItem(HMENU menu, UINT position, MENUITEMINFOW& item) {
    if (!InsertMenuItemW(menu, position, TRUE, &item))
        throw EOutOfResources("Cannot build the menu");
}
} // namespace

void TPopupMenu::Insert(const TEntry& entry, UINT position) {
    std::wstring caption = entry.caption;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_STRING | (entry.picture ? MIIM_BITMAP : 0);
    item.wID = entry.id;
    item.dwTypeData = caption.data();
    item.hbmpItem = entry.picture;
    InsertItem(menu_.get(), position, item);
}

void TPopupMenu::AddItem(UINT id, const char* captionUtf8, HBITMAP picture) {
    const TEntry entry{id, Utf8ToWide(captionUtf8), picture, true};
    Insert(entry, static_cast<UINT>(GetMenuItemCount(menu_.get())));
    entries_.push_back(entry);
}

void TPopupMenu::AddSubmenu(const char* captionUtf8, std::initializer_list<TMenuItem> items) {
    UniqueMenu submenu(CreatePopupMenu());
    if (!submenu)
        throw EOutOfResources("Cannot build the menu");
    for (const TMenuItem& entry : items) {
        std::wstring text = Utf8ToWide(entry.caption);
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_STRING;
        item.wID = entry.id;
        item.dwTypeData = text.data();
        InsertItem(submenu.get(), static_cast<UINT>(GetMenuItemCount(submenu.get())), item);
    }
    std::wstring caption = Utf8ToWide(captionUtf8);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING | MIIM_SUBMENU;
    item.dwTypeData = caption.data();
    item.hSubMenu = submenu.get();
    InsertItem(menu_.get(), static_cast<UINT>(GetMenuItemCount(menu_.get())), item);
    // The menu destroys its submenus with itself.
    submenu.release();
    entries_.push_back({0, std::move(caption), nullptr, true});
}

void TPopupMenu::AddSeparator() {
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE;
    item.fType = MFT_SEPARATOR;
    InsertItem(menu_.get(), static_cast<UINT>(GetMenuItemCount(menu_.get())), item);
    entries_.push_back({0, {}, nullptr, true});
}

void TPopupMenu::SetItemShown(UINT id, bool shown) {
    UINT position = 0;
    for (TEntry& entry : entries_) {
        if (entry.id != id || id == 0) {
            position += entry.shown;
            continue;
        }
        if (entry.shown == shown)
            return;
        if (shown)
            Insert(entry, position);
        else if (!RemoveMenu(menu_.get(), id, MF_BYCOMMAND))
            throw EOutOfResources("Cannot change the menu");
        entry.shown = shown;
        return;
    }
}

void TPopupMenu::SetDefaultItem(UINT id) {
    SetMenuDefaultItem(menu_.get(), id, FALSE);
}

void TPopupMenu::Popup(HWND owner, POINT at) const {
    // Without the foreground the menu would not close on a click elsewhere.
    SetForegroundWindow(owner);
    TrackPopupMenu(menu_.get(),
                   TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_VERNEGANIMATION, at.x, at.y,
                   0, owner, nullptr);
}

bool ExecuteFontDialog(HWND owner, TFont& font) {
    // The face name is a byte string of the system code page, so the dialog is
    // asked in that code page too.
    LOGFONTA lf = LogFontFrom(font);
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    cf.rgbColors = ColorToRGB(font.Color);
    // The dialog's library is loaded when the dialog is first asked for, not
    // at every start of a program that may never show it.
    using ChooseFontFn = BOOL(WINAPI*)(LPCHOOSEFONTA);
    static const auto chooseFont =
        base::SystemFunctionAs<ChooseFontFn>(L"comdlg32.dll", "ChooseFontA");
    if (!chooseFont)
        throw Exception("Cannot load comdlg32.dll");
    if (!chooseFont(&cf))
        return false;
    TFontStyles style = 0;
    if (lf.lfWeight >= FW_BOLD)
        style |= fsBold;
    if (lf.lfItalic)
        style |= fsItalic;
    if (lf.lfUnderline)
        style |= fsUnderline;
    if (lf.lfStrikeOut)
        style |= fsStrikeOut;
    font.Style = style;
    font.Height = lf.lfHeight;
    font.Charset = lf.lfCharSet;
    switch (lf.lfPitchAndFamily & 3) {
    case FIXED_PITCH:
        font.Pitch = TFontPitch::fpFixed;
        break;
    case VARIABLE_PITCH:
        font.Pitch = TFontPitch::fpVariable;
        break;
    default:
        font.Pitch = TFontPitch::fpDefault;
        break;
    }
    font.SetName(std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
    font.Color = static_cast<TColor>(cf.rgbColors & 0x00FFFFFF);
    return true;
}

} // namespace ui
