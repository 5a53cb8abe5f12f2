// What the program draws itself (the check lists, hand placement's OK, the
// buttons' pictures, the banner's letters): in high contrast in the scheme's
// colours alone, the banner's letters seen on any scheme, and the pictures at
// the size for the window's resolution.
// Wine always says high contrast is off, so the test build is told to say it
// is on; the scheme itself is set for the session as a user's theme sets it,
// with SetSysColors, which tells every top-level window.
#include "ControlWindow.h"
#include "Driver.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

using namespace e2e;

namespace {

// A black scheme: each colour of its own, so that a part drawn in the wrong
// one of them is seen too. The button text is not white: white is the
// banner's see-through colour, which its OK never draws.
const struct {
    int index;
    COLORREF color;
} kScheme[] = {
    {COLOR_WINDOW, RGB(0, 0, 0)},         {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
    {COLOR_HIGHLIGHT, RGB(26, 235, 255)}, {COLOR_HIGHLIGHTTEXT, RGB(0, 0, 1)},
    {COLOR_BTNFACE, RGB(0, 0, 2)},        {COLOR_BTNTEXT, RGB(255, 255, 0)},
    {COLOR_GRAYTEXT, RGB(63, 242, 63)},
};

COLORREF SchemeColor(int index) {
    for (const auto& c : kScheme)
        if (c.index == index)
            return c.color;
    return CLR_INVALID;
}

// The session's colours for the length of a case, and the user's again after.
class SchemeGuard {
public:
    SchemeGuard() {
        for (const auto& c : kScheme) {
            indices_.push_back(c.index);
            before_.push_back(GetSysColor(c.index));
            scheme_.push_back(c.color);
        }
    }
    ~SchemeGuard() { Set(before_); }
    SchemeGuard(const SchemeGuard&) = delete;
    SchemeGuard& operator=(const SchemeGuard&) = delete;
    bool Apply() const { return Set(scheme_); }

private:
    bool Set(const std::vector<COLORREF>& colors) const {
        return SetSysColors(static_cast<int>(indices_.size()), indices_.data(), colors.data()) !=
               FALSE;
    }
    std::vector<int> indices_;
    std::vector<COLORREF> before_, scheme_;
};

std::string Hex(COLORREF c) {
    std::ostringstream s;
    s << std::hex << GetRValue(c) << "," << GetGValue(c) << "," << GetBValue(c);
    return s.str();
}

// The colours of an area of the screen that are not among the allowed,
// named for the failure message; empty when all are.
std::string Foreign(const RECT& area, const std::set<COLORREF>& allowed) {
    const ScreenShot shot(area);
    std::set<COLORREF> foreign;
    for (const COLORREF c : shot.Pixels())
        if (!allowed.count(c))
            foreign.insert(c);
    std::string names;
    for (const COLORREF c : foreign)
        names += Hex(c) + " ";
    return names;
}

int CountOf(const RECT& area, COLORREF color) {
    const ScreenShot shot(area);
    return static_cast<int>(std::count(shot.Pixels().begin(), shot.Pixels().end(), color));
}

RECT ClientOnScreen(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Logged(const Sandbox& box, const std::string& line) {
    const std::vector<std::string> events = box.Lifecycle();
    return std::find(events.begin(), events.end(), line) != events.end();
}

struct ContrastRun {
    explicit ContrastRun(bool contrast) {
        box.InstallProgram();
        box.WriteFile(L"fail-events.txt",
                      std::string("answer high contrast ") + (contrast ? "1" : "0") + "\r\n");
        PutCategory(box, "Alfa.tvm", "A1\r\n-A2\r\nA3\r\n");
        PutCategory(box, "beta.tvm", "B1\r\n");
        program = std::make_unique<Program>(box.Path(L"Tavimor.exe"));
        main = program->WaitVisible(L"TfmMain");
    }
    ~ContrastRun() {
        program->LogOff();
        program->WaitExit();
    }
    SettingsKeyGuard key;
    Sandbox box;
    std::unique_ptr<Program> program;
    HWND main = nullptr;
};

// The check lists of the list window, opened by the test build's door, with
// the focus in the lower one: every state of an item is on the screen (ticked,
// unticked, selected, focused).
std::vector<HWND> OpenLists(const ContrastRun& run) {
    const HWND window = run.program->Find(L"TfmAffirmations");
    PostMessageW(window, kDoorOpenList, 0, 0);
    if (!run.program->WaitVisible(L"TfmAffirmations"))
        return {};
    std::vector<HWND> lists = Children(window, L"ListBox");
    if (!lists.empty())
        ClickAt(lists.back(), {60, 6});
    Settle();
    return lists;
}

std::set<COLORREF> ListColors() {
    return {SchemeColor(COLOR_WINDOW), SchemeColor(COLOR_WINDOWTEXT), SchemeColor(COLOR_HIGHLIGHT),
            SchemeColor(COLOR_HIGHLIGHTTEXT), SchemeColor(COLOR_GRAYTEXT)};
}

// The pixels of the Start button's picture (a check mark in two greens, 79
// pixels of its 20 by 20 at 96 dpi) on the screen.
bool IsStartGreen(COLORREF c) {
    return c == RGB(0, 128, 0) || c == RGB(0, 255, 0);
}
constexpr int kStartPicturePixels = 79;

TEST(HighContrastTest, TheCheckListsAndHandPlacementDrawInTheSchemeOnly) {
    SchemeGuard scheme;
    ASSERT_TRUE(scheme.Apply());
    ContrastRun run(true);
    ASSERT_TRUE(run.main);
    // Start's picture: its shape in the button text's colour, none of its greens.
    const HWND start = Control(run.main, idStart);
    ASSERT_TRUE(start);
    const RECT startRect = WindowRect(start);
    // Once the window is painted: its caption is drawn in the text colour.
    WaitFor([&] { return CountOf(startRect, SchemeColor(COLOR_BTNTEXT)) > 0; }, 5000);
    {
        const ScreenShot shot(startRect);
        EXPECT_EQ(shot.Count(startRect, IsStartGreen), 0) << "no colour of its own";
    }
    EXPECT_GE(CountOf(startRect, SchemeColor(COLOR_BTNTEXT)), kStartPicturePixels)
        << "the shape, and the caption, in the text colour; seen: "
        << Foreign(startRect, {SchemeColor(COLOR_BTNFACE)});

    const std::vector<HWND> lists = OpenLists(run);
    ASSERT_EQ(lists.size(), 2u);
    for (const HWND list : lists) {
        const RECT area = ClientOnScreen(list);
        EXPECT_EQ(Foreign(area, ListColors()), "") << "a list drew outside the scheme";
        EXPECT_GT(CountOf(area, SchemeColor(COLOR_WINDOWTEXT)) +
                      CountOf(area, SchemeColor(COLOR_HIGHLIGHTTEXT)),
                  40)
            << "its texts and boxes are drawn";
    }
    // The focused, selected item: its frame and text in the highlight's text colour.
    EXPECT_GT(CountOf(ClientOnScreen(lists.back()), SchemeColor(COLOR_HIGHLIGHT)), 100);
    const HWND window = run.program->Find(L"TfmAffirmations");
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(window); }));

    // Hand placement: its OK in the button colours, the focus frame shown.
    const HWND banner = run.program->Find(L"TfmBanner");
    SendMessageW(banner, kDoorPlace, 0, 0);
    HWND ok = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (ok = Control(banner, idBannerOk)) && Visible(ok); }));
    SetForegroundWindow(banner);
    SetFocus(ok);
    Settle();
    const RECT button = WindowRect(ok);
    EXPECT_EQ(Foreign(button, {SchemeColor(COLOR_BTNFACE), SchemeColor(COLOR_BTNTEXT)}), "")
        << "OK drew outside the scheme";
    EXPECT_GT(CountOf(button, SchemeColor(COLOR_BTNTEXT)), 60) << "frame, caption and focus";
}

// The same lists with high contrast off draw their boxes in the 3-D colours,
// which the scheme does not name: the check above can see a part drawn so.
TEST(HighContrastTest, WithoutHighContrastTheBoxesKeepTheSystemLook) {
    SchemeGuard scheme;
    ASSERT_TRUE(scheme.Apply());
    ContrastRun run(false);
    ASSERT_TRUE(run.main);
    const std::vector<HWND> lists = OpenLists(run);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_NE(Foreign(ClientOnScreen(lists.front()), ListColors()), "");
}

// The scheme changes while the program runs: the windows hear of it and take
// the colours anew. (Wine keeps each process's copy of the colours from its
// start, so what they draw after the change cannot be seen here; on Windows
// the colours are the session's, and the same redraw shows the new ones.)
TEST(HighContrastTest, ASchemeSetWhileRunningIsTakenAtOnce) {
    SchemeGuard scheme;
    ContrastRun run(true);
    ASSERT_TRUE(run.main);
    const std::string taken = std::string("TfmMain") + events::kColorsTaken + "high contrast";
    EXPECT_FALSE(Logged(run.box, taken));
    ASSERT_TRUE(scheme.Apply());
    EXPECT_TRUE(WaitFor([&] { return Logged(run.box, taken); })) << run.box.LastEvents();
}

// The banner's letters take the window text's colour unless the user chose
// another, and the scheme above makes that white: the banner's see-through
// colour as it always was. The letters keep their white; the background
// gives way to another key.
TEST(HighContrastTest, TheDefaultBannersLettersShowOnAWhiteTextScheme) {
    SchemeGuard scheme;
    ASSERT_TRUE(scheme.Apply());
    SettingsKeyGuard key;
    // The default font and colour; a standing, opaque banner where it was
    // made, to be seen.
    WriteSettingsValue(REG_SZ, "object TOptions\r\n  Method = 1\r\n  Opacity = 255\r\n"
                               "  Position = 2\r\nend\r\n");
    Sandbox box;
    box.InstallProgram();
    box.WriteFile(L"active-list.txt", "MMMMMMMMMMMM WWWWWWWWWWWW\r\n");
    Program program(box.Path(L"Tavimor.exe"));
    const HWND main = program.WaitVisible(L"TfmMain");
    const HWND banner = program.Find(L"TfmBanner");
    ASSERT_TRUE(main && banner);
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(main); }));
    UserWindow user; // green, behind the banner's text
    SendMessageW(banner, kDoorStartShow, 0, 0);
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& e : box.Lifecycle())
            if (e.rfind(events::kShown, 0) == 0)
                return true;
        return false;
    }));
    Settle();
    const RECT r = WindowRect(banner);
    const RECT text{r.left, r.top, r.left + 300, r.top + 30};
    const COLORREF white = SchemeColor(COLOR_WINDOWTEXT);
    EXPECT_GT(CountOf(text, white), 100) << "the letters, in the window text's white";
    EXPECT_GT(CountOf(text, RGB(0, 0, 0)), 50) << "their shadow";
    const LayeredState layered = Layered(banner);
    EXPECT_NE(layered.key, white);
    EXPECT_EQ(CountOf(r, layered.key), 0) << "the background keyed out";
    EXPECT_GT(CountOf(r, RGB(0, 160, 0)), 1000) << "the user's window shows through";
    SendMessageW(banner, kDoorStopShow, 0, 0);
    program.LogOff();
    program.WaitExit();
}

// A button's picture grows with the window's resolution as its caption
// does: at 192 dpi each of its pixels is a square of four, back at 96 one.
TEST(PictureScaleTest, ButtonPicturesGrowWithTheResolution) {
    SettingsKeyGuard key;
    Sandbox box;
    Program program(box.InstallProgram());
    const HWND main = program.WaitVisible(L"TfmMain");
    ASSERT_TRUE(main);
    const HWND start = Control(main, idStart);
    ASSERT_TRUE(start);
    // Each pixel a square of four at twice the resolution; at one and a half
    // times, rows and columns alternately doubled, so no exact count.
    const struct {
        int dpi, pixels;
    } cases[] = {{96, kStartPicturePixels},
                 {192, 4 * kStartPicturePixels},
                 {144, -1},
                 {96, kStartPicturePixels}};
    for (const auto& c : cases) {
        SendMessageW(main, kDoorLayOutAt, static_cast<WPARAM>(c.dpi), 0);
        // Where the whole window is on the screen, to be seen.
        SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Settle();
        const RECT button = WindowRect(start);
        const ScreenShot shot(button);
        if (c.pixels >= 0) {
            EXPECT_EQ(shot.Count(button, IsStartGreen), c.pixels) << c.dpi << " dpi";
        }
        // The picture's extent: the rows and columns that hold its greens.
        RECT extent{button.right, button.bottom, button.left, button.top};
        for (int y = button.top; y < button.bottom; ++y)
            for (int x = button.left; x < button.right; ++x)
                if (IsStartGreen(shot.At(x, y))) {
                    extent.left = std::min<LONG>(extent.left, x);
                    extent.top = std::min<LONG>(extent.top, y);
                    extent.right = std::max<LONG>(extent.right, x + 1);
                    extent.bottom = std::max<LONG>(extent.bottom, y + 1);
                }
        // The mark (17 by 15 of its square at 96 dpi) scales with the square.
        EXPECT_NEAR(extent.right - extent.left, 17.0 * c.dpi / 96, 1.0) << c.dpi << " dpi";
        EXPECT_NEAR(extent.bottom - extent.top, 15.0 * c.dpi / 96, 1.0) << c.dpi << " dpi";
    }
    program.LogOff();
    program.WaitExit();
}

// The frame a window of that style has at a resolution, as the system gives
// it; an empty rectangle when the system has no call for it.
RECT FrameAtDpi(HWND window, UINT dpi) {
    using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    const auto adjust = reinterpret_cast<AdjustFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    RECT r{0, 0, 0, 0};
    if (adjust)
        adjust(&r, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
               static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
    return r;
}

SIZE OuterSize(HWND window) {
    const RECT r = WindowRect(window);
    return {r.right - r.left, r.bottom - r.top};
}

// The control window laid out at 192 dpi: created on a monitor of that scale
// (the test build's answer for the window's resolution, which Wine never
// has), or laid out so on a system of 96 dpi. Its outer size is the same
// client area with the frame of the window's own resolution around it.
TEST(FrameScaleTest, AWindowOnAMonitorOfAnotherScaleHasThatScalesFrame) {
    const auto laidOut = [](const std::string& answers, bool door) {
        SettingsKeyGuard key;
        Sandbox box;
        box.InstallProgram();
        box.WriteFile(L"fail-events.txt", answers);
        Program program(box.Path(L"Tavimor.exe"));
        const HWND main = program.WaitVisible(L"TfmMain");
        if (main && door)
            SendMessageW(main, kDoorLayOutAt, 192, 0);
        const std::string event = std::string("TfmMain") + events::kLaidOutAt + "192 dpi";
        EXPECT_TRUE(WaitFor([&] { return Logged(box, event); })) << box.LastEvents();
        struct {
            SIZE outer;
            RECT frame192, frame96;
            bool whole;
        } seen{main ? OuterSize(main) : SIZE{}, FrameAtDpi(main, 192), FrameAtDpi(main, 96), true};
        // Start, Stop and Exit inside the client area, none cut at its bottom.
        RECT client{};
        GetClientRect(main, &client);
        MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&client), 2);
        for (const int id : {idStart, idStop, idExit}) {
            const HWND button = Control(main, id);
            const RECT r = button ? WindowRect(button) : RECT{};
            seen.whole =
                seen.whole && button && r.bottom <= client.bottom && r.right <= client.right;
        }
        program.LogOff();
        program.WaitExit();
        return seen;
    };
    const auto created = laidOut("answer window dpi 192\r\n", false);
    const auto moved = laidOut("", true);
    const LONG wider = (created.frame192.right - created.frame192.left) -
                       (created.frame96.right - created.frame96.left);
    const LONG taller = (created.frame192.bottom - created.frame192.top) -
                        (created.frame96.bottom - created.frame96.top);
    if (taller <= 0)
        GTEST_SKIP() << "the system draws one frame at every resolution";
    EXPECT_EQ(created.outer.cx - moved.outer.cx, wider);
    EXPECT_EQ(created.outer.cy - moved.outer.cy, taller);
    EXPECT_TRUE(created.whole) << "Start, Stop and Exit whole";
    EXPECT_TRUE(moved.whole);
}

} // namespace
