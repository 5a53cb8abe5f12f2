#pragma once
// The control window as the end-to-end tests drive it: the program started with
// its window up, its pages, fields and buttons, and the stored settings.
#include "DefaultForms.h"
#include "Driver.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

constexpr UINT kTrayMessage = WM_USER + 1;
enum Page { kFontPage, kPositionPage, kIntervalPage, kListPage, kMethodPage, kWhenPage };

// The stored value: the settings text with some entries changed, and its NUL.
inline std::string Settings(std::initializer_list<std::pair<const char*, std::string>> changes) {
    return DefaultTextWith(changes) + std::string(1, '\0');
}

inline std::string StoredEntry(const char* name) {
    return Entry(ReadSettingsValue().data, name);
}

// The program with its control window up and activated once.
struct Running {
    explicit Running(const Sandbox& box, const std::wstring& exe = L"Tavimor.exe")
        : program(box.InstallProgram(exe)) {
        main = program.WaitVisible(L"TfmMain");
        if (main)
            WaitFor([&] { return Caption(main).rfind(WordText(TWord::TitlePrefix), 0) == 0; },
                    5000);
        tabs = main ? Control(main, idMainPages) : nullptr;
    }
    HWND Tabs() const { return tabs; }
    // Clicks the tab of a page, as the user picks a page.
    void ShowPage(Page page) const {
        // The page is there once the tabs say so; a busy machine may take a
        // moment, or lose a click that came while the window was still busy.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const RECT r = TabRect(program, Tabs(), page);
            ClickAt(Tabs(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            if (WaitFor([&] { return SendMessageW(Tabs(), TCM_GETCURSEL, 0, 0) == page; }, 3000))
                break;
        }
    }
    // The list window opened from its page, as the user opens it; null if it
    // did not come up.
    HWND OpenList() const {
        ShowPage(kListPage);
        Click(Button(idChooseList));
        return program.WaitVisible(L"TfmAffirmations");
    }
    // The page's fields in their order: the interval, then the flash.
    HWND Spin(int index) const {
        const int ids[] = {idInterval, idFlash};
        return Control(main, ids[index]);
    }
    HWND Button(int id) const { return Control(main, id); }
    // An event of the icon as the shell sends it in the fourth version: the
    // event in the low word, the icon's id (0) in the high one, the point.
    void Tray(UINT event, POINT at = {500, 300}) const {
        PostMessageW(main, kTrayMessage, MAKEWPARAM(at.x, at.y), MAKELPARAM(event, 0));
    }
    // Opens the icon's menu at a point and picks its last item, Exit, by the
    // keyboard: Up from no selection goes round to it, whichever items stand
    // above it.
    bool ExitFromTrayMenu(POINT at = {500, 300}) const {
        return PickFromTrayMenu({VK_UP, VK_RETURN}, at);
    }
    // Opens the icon's menu at a point and presses these keys in it.
    // Wine cancels a menu when a focus change reaches the program from the
    // display, and one may still be on its way from what came before (a
    // window hidden at Start) or from the menu's own taking of the
    // foreground: the display's events are taken before the menu opens and
    // once it shows, and only a menu still up then takes the keys; one
    // cancelled meanwhile is opened again.
    bool PickFromTrayMenu(std::initializer_list<WPARAM> keys, POINT at = {500, 300}) const {
        Settle();
        for (int attempt = 0; attempt < 3; ++attempt) {
            MouseMoveTo(at.x, at.y);
            WaitFor([&] {
                POINT cursor{};
                GetCursorPos(&cursor);
                return std::abs(cursor.x - at.x) <= 1 && std::abs(cursor.y - at.y) <= 1;
            });
            Tray(WM_CONTEXTMENU, at);
            HWND menu = program.WaitExists(L"#32768", 5000);
            if (!menu || !WaitFor([&] { return Visible(menu); }, 5000))
                continue;
            Settle();
            if (!IsWindow(menu) || !Visible(menu))
                continue;
            const RECT r = WindowRect(menu);
            menuCorner = {r.left, r.top};
            // Posted into the menu's own loop, which takes every key of the
            // thread, a submenu's too: a click could be lost to an X focus
            // change under load, a posted key is not.
            for (const WPARAM k : keys) {
                PostMessageW(menu, WM_KEYDOWN, k, 1);
                PostMessageW(menu, WM_KEYUP, k, 0xC0000001);
            }
            return true;
        }
        return false;
    }
    size_t Count(const std::string& prefix, const Sandbox& box) const { return box.Count(prefix); }

    Program program;
    HWND main = nullptr;
    HWND tabs = nullptr;
    mutable POINT menuCorner{};
};

// What a field shows; its text lives in the other process, so it is asked for.
inline std::wstring Text(HWND h) {
    wchar_t buf[64] = L"";
    const LRESULT n = SendMessageW(h, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buf));
    return std::wstring(buf, static_cast<size_t>(n));
}

inline bool Checked(HWND radio) {
    return SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The ways a user hides the control window, each without ending the program.
struct HideWay {
    std::string how;
    std::function<void()> hide;
};
inline std::vector<HideWay> HideWays(const Running& run) {
    const HWND main = run.main;
    const Program* program = &run.program;
    return {
        {"Esc", [] { Type({VK_ESCAPE}); }},
        {"close box",
         [main, program] {
             PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
             program->Drain();
         }},
        {"Alt+F4",
         [] {
             Chord({VK_MENU, VK_F4});
         }},
    };
}

// The control that has the keyboard focus in the window's thread, or null.
inline HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

} // namespace e2e
