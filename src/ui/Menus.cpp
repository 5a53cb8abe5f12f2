#include "ui/Menus.h"

#include "base/Exception.h"
#include "ui/Graphics.h"

#include <commdlg.h>

#include <cstring>
#include <string>

namespace ui {

TPopupMenu::TPopupMenu() : menu_(CreatePopupMenu()) {}

void TPopupMenu::AddItem(UINT id, const char* captionUtf8, HBITMAP picture) {
    std::wstring caption = Utf8ToWide(captionUtf8);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_STRING | (picture ? MIIM_BITMAP : 0);
    item.wID = id;
    item.dwTypeData = caption.data();
    item.hbmpItem = picture;
    InsertMenuItemW(menu_.get(), GetMenuItemCount(menu_.get()), TRUE, &item);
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
