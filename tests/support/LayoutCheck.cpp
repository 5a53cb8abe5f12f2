// The test build's look at a window's layout, from inside the program, where
// its fonts and device contexts are: every control inside its parent, no two
// siblings overlapping unless one lies wholly within the other, and every text
// fitting the place it is drawn in, measured in its own font.
#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include "ui/Win32.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

std::wstring ClassOf(HWND h) {
    wchar_t name[64] = L"";
    GetClassNameW(h, name, 64);
    return name;
}

bool Shown(HWND h) {
    return (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The rectangle of a child in its parent's client coordinates.
RECT InParent(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

SIZE TextSize(HWND h, const std::wstring& text) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
    const ui::WindowDc dc(h);
    const ui::SelectedObject selected(dc.get(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE);
    return {r.right, r.bottom};
}

struct Checker {
    int dpi;
    std::vector<std::string> faults;

    void Fault(HWND h, const std::wstring& text, const char* what) {
        faults.push_back(base::WideToAnsi(ClassOf(h)) + " '" + base::WideToAnsi(text) +
                         "': " + what);
    }

    // Whether the text fits a room of this width and height.
    void Fits(HWND h, const std::wstring& text, int width, int height) {
        if (text.empty())
            return;
        const SIZE need = TextSize(h, text);
        if (need.cx > width)
            Fault(
                h, text,
                ("text " + std::to_string(need.cx) + " wide in " + std::to_string(width)).c_str());
        if (need.cy > height)
            Fault(
                h, text,
                ("text " + std::to_string(need.cy) + " high in " + std::to_string(height)).c_str());
    }

    void Text(HWND h) {
        RECT c;
        GetClientRect(h, &c);
        const std::wstring text = ui::WindowText(h);
        const std::wstring cls = ClassOf(h);
        const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        if (cls == L"Button") {
            const LONG_PTR kind = style & BS_TYPEMASK;
            if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
                int room = c.right - ui::ScaledTo(6, dpi);
                if (auto bitmap =
                        reinterpret_cast<HBITMAP>(SendMessageW(h, BM_GETIMAGE, IMAGE_BITMAP, 0))) {
                    BITMAP info{};
                    GetObjectW(bitmap, sizeof info, &info);
                    room -= info.bmWidth + ui::ScaledTo(2, dpi);
                }
                Fits(h, text, room, c.bottom);
            } else if (kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON ||
                       kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
                // The box and the gap before the text.
                Fits(h, text, c.right - ui::ScaledTo(13 + 4, dpi), c.bottom);
            }
        } else if (cls == L"Static") {
            const LONG_PTR kind = style & SS_TYPEMASK;
            if (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT)
                Fits(h, text, c.right, c.bottom);
        } else if (cls == L"Edit") {
            RECT format{};
            SendMessageW(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
            Fits(h, text, format.right - format.left, c.bottom);
        } else if (cls == L"SysTabControl32") {
            const int count = static_cast<int>(SendMessageW(h, TCM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                wchar_t caption[128] = L"";
                TCITEMW item{};
                item.mask = TCIF_TEXT;
                item.pszText = caption;
                item.cchTextMax = 128;
                SendMessageW(h, TCM_GETITEMW, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(&item));
                RECT tab{};
                SendMessageW(h, TCM_GETITEMRECT, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(&tab));
                Fits(h, caption, tab.right - tab.left - ui::ScaledTo(4, dpi), tab.bottom - tab.top);
            }
        } else if (!text.empty()) {
            // A group's caption, drawn by the group itself after a small indent.
            Fits(h, text, c.right - ui::ScaledTo(9 + 2, dpi), c.bottom);
        }
    }

    void Children(HWND parent) {
        RECT room;
        GetClientRect(parent, &room);
        std::vector<std::pair<HWND, RECT>> shown;
        for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            if (!Shown(h))
                continue;
            const RECT r = InParent(h);
            if (r.left < 0 || r.top < 0 || r.right > room.right || r.bottom > room.bottom)
                Fault(h, ui::WindowText(h), "outside its parent");
            for (const auto& [other, o] : shown) {
                RECT both;
                const bool within = (r.left >= o.left && r.top >= o.top && r.right <= o.right &&
                                     r.bottom <= o.bottom) ||
                                    (o.left >= r.left && o.top >= r.top && o.right <= r.right &&
                                     o.bottom <= r.bottom);
                if (IntersectRect(&both, &r, &o) && !within)
                    Fault(h, ui::WindowText(h),
                          ("overlaps '" + base::WideToAnsi(ui::WindowText(other)) + "'").c_str());
            }
            shown.push_back({h, r});
            Text(h);
            Children(h);
        }
    }
};

} // namespace

void TestCheckLayout(HWND window, const char* name, int dpi) {
    Checker checker{dpi, {}};
    checker.Children(window);
    for (const std::string& fault : checker.faults)
        TestEvent((std::string(events::kLayoutFault) + name + ": " + fault).c_str());
    TestEvent((std::string(events::kLayoutChecked) + name).c_str());
}
