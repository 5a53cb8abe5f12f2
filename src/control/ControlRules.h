#pragma once
// The control window's rules that need no window: which hot key it takes and
// what the box and the icon's tip say of it, its title, what the icon's
// messages ask for, and which window comes forward when the user calls the
// program. The window only carries out what these say.

#include "control/TrayTip.h"

#include <functional>
#include <string>

// The modifiers and key of the system's hot-key registration, as documented
// for it (MOD_ALT, MOD_WIN, VK_SPACE).
inline constexpr unsigned kHotKeyModAlt = 0x0001;
inline constexpr unsigned kHotKeyModWin = 0x0008;
inline constexpr unsigned kHotKeySpace = 0x20;

struct THotKey {
    unsigned modifiers;
    unsigned key;
    const char* name; // as the box names it
    TTrayKey tip;     // as the icon's tip names it
};
// Windows 8 and later keep Win+Space for switching the input language, so
// the key of the first line is refused there; the second is free on them
// (Win+Shift+Space and Win+Ctrl+Space switch languages too) and does the same.
inline constexpr THotKey kHotKeys[] = {
    {kHotKeyModWin, kHotKeySpace, "WIN+SPACE", TTrayKey::WinSpace},
    {kHotKeyModWin | kHotKeyModAlt, kHotKeySpace, "WIN+ALT+SPACE", TTrayKey::WinAltSpace},
};

// The first key of kHotKeys that `take` gets, tried in order; nullptr when
// the system refused them all.
const THotKey* ChooseHotKey(const std::function<bool(const THotKey&)>& take);
// The box shown when no key could be had: a line for each key tried (UTF-8).
std::string NoHotKeyMessage();
// What the icon's tip says after the title: the key that brings the window
// back, and whether a start without a window kept something to see (UTF-8).
std::string TrayNote(TTrayKey key, bool somethingToSee);
// The control window's title: the program, its version and the credit (UTF-8).
std::string WindowTitle(const std::string& version);

// The icon's notifications, as the shell documents them: NIN_SELECT,
// NIN_KEYSELECT and WM_CONTEXTMENU from a shell that speaks the fourth
// version, the mouse's own messages from an older one.
inline constexpr unsigned kTraySelect = 0x0400;
inline constexpr unsigned kTrayKeySelect = 0x0401;
inline constexpr unsigned kTrayContextMenu = 0x007B;
inline constexpr unsigned kTrayLeftDown = 0x0201;
inline constexpr unsigned kTrayRightDown = 0x0204;

enum class TTrayAction {
    None,
    Select,       // the user asks for the program
    MenuAtIcon,   // the icon's menu, at the point the shell gives
    MenuAtCursor, // the icon's menu, at the mouse
};
TTrayAction TrayActionOf(unsigned event, bool version4);

// The control window and the last window it opened, when the user calls the
// program (the icon, the hot key, a second start).
struct TFrontState {
    bool enabled;        // the control window
    bool visible;        // the control window
    bool waitingIsOwn;   // its last active pop-up is the control window itself
    bool waitingVisible; // that pop-up
    bool waitingEnabled; // that pop-up
};
enum class TFront {
    Waiting, // the window that waits for an answer comes forward
    Control, // the control window is shown and comes forward
};
TFront FrontWindowOf(const TFrontState& state);
