// Two monitors side by side, the primary 1024×768 at 0,0 and a second
// 1280×1024 to its right, as tests/e2e/monitors.sh sets them up; run only there.
#include "ControlWindow.h"
#include "Driver.h"
#include "base/TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace e2e;

namespace {

constexpr RECT kFirst{0, 0, 1024, 768};
constexpr RECT kSecond{1024, 0, 2304, 1024};

// Starts a program of the machine by its path, as Wine can; what it changes
// is waited for by its effects, since Wine gives no handle to wait on.
void RunUnix(const std::wstring& command) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring line = command;
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &pi))
        << GetLastError();
    if (pi.hThread)
        CloseHandle(pi.hThread);
    if (pi.hProcess)
        CloseHandle(pi.hProcess);
}

bool Inside(const RECT& r, const RECT& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
           r.bottom <= area.bottom;
}

void MoveTo(HWND window, int x, int y) {
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

size_t CountOf(const Sandbox& box, const std::string& event) {
    const auto events = box.Lifecycle();
    return static_cast<size_t>(std::count(events.begin(), events.end(), event));
}

class MonitorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 2) << "two monitors (tests/e2e/monitors.sh)";
    }
    SettingsKeyGuard key;
    Sandbox box;
};

TEST_F(MonitorsTest, CentreIsTheMiddleOfTheMonitorThatHoldsTheCursor) {
    WriteSettingsValue(REG_SZ, "object TOptions\r\n  Method = 1\r\n  Opacity = 255\r\n"
                               "  Position = 1\r\n  Interval = 1\r\nend\r\n");
    box.InstallProgram();
    box.WriteFile(L"active-list.txt", "MMMM\r\n");
    Program program(box.Path(L"Tavimor.exe"));
    const HWND main = program.WaitVisible(L"TfmMain");
    const HWND banner = program.Find(L"TfmBanner");
    ASSERT_TRUE(main && banner);
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(main); }));
    // The text's bottom edge on the monitor's middle row, centred across it:
    // the window's corner lies left of and above the middle, on that monitor.
    const auto nearMiddleOf = [&](const RECT& m) {
        const RECT r = WindowRect(banner);
        const int midX = (m.left + m.right) / 2, midY = (m.top + m.bottom) / 2;
        return Visible(banner) && r.left >= m.left && r.left < midX && r.left > midX - 600 &&
               r.top < midY && r.top > midY - 200;
    };
    SetCursorPos(1500, 500);
    SendMessageW(banner, kDoorStartShow, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return nearMiddleOf(kSecond); }, 5000))
        << "cursor on the second monitor; banner at " << WindowRect(banner).left << ","
        << WindowRect(banner).top;
    SetCursorPos(200, 600);
    EXPECT_TRUE(WaitFor([&] { return nearMiddleOf(kFirst); }, 5000))
        << "cursor on the first monitor; banner at " << WindowRect(banner).left << ","
        << WindowRect(banner).top;
    SendMessageW(banner, kDoorStopShow, 0, 0);
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
}

TEST_F(MonitorsTest, AWindowWhoseMonitorWentAwayComesBackOnTheOther) {
    Running run(box);
    ASSERT_TRUE(run.main);
    const HWND banner = run.program.Find(L"TfmBanner");
    const HWND list = run.program.Find(L"TfmAffirmations");
    // The control window left on the second monitor and hidden; the banner
    // placed there by hand; the list window open there.
    MoveTo(run.main, 1500, 300);
    PostMessageW(run.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); }));
    SendMessageW(banner, kDoorPlace, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return Visible(banner); }));
    MoveTo(banner, 1400, 600);
    PostMessageW(list, kDoorOpenList, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return Visible(list); }));
    MoveTo(list, 1600, 200);
    ASSERT_TRUE(Inside(WindowRect(list), kSecond));

    RunUnix(L"/usr/bin/xrandr --output DUMMY1 --off");
    ASSERT_TRUE(WaitFor([] { return GetSystemMetrics(SM_CMONITORS) == 1; }));
    // Windows tells every top-level window; Wine 8 does not for a monitor
    // turned off, so the test says what Windows would.
    for (HWND w : {list, banner})
        SendMessageW(w, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    EXPECT_EQ(CountOf(box, "TfmAffirmations display changed"), 1u);
    EXPECT_EQ(CountOf(box, "TfmBanner display changed"), 1u);
    EXPECT_TRUE(Inside(WindowRect(list), kFirst)) << "the list window, open";
    EXPECT_TRUE(Inside(WindowRect(banner), kFirst)) << "the banner, in hand placement";
    PostMessageW(list, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(list); }));
    run.Tray(NIN_SELECT);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.main); }));
    EXPECT_TRUE(Inside(WindowRect(run.main), kFirst)) << "the control window, shown again";

    RunUnix(L"/usr/bin/xrandr --output DUMMY1 --mode 1280x1024 --right-of DUMMY0");
    EXPECT_TRUE(WaitFor([] { return GetSystemMetrics(SM_CMONITORS) == 2; }));
    run.program.LogOff();
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

// A window across the edge of the monitor that goes away: with a pixel of
// it on the one that stays it cannot be taken and dragged, and comes back
// whole; with half of it there it can be, and stays where the user left it.
TEST_F(MonitorsTest, AWindowAcrossTheEdgeComesBackUnlessItsCaptionCanBeTaken) {
    Running run(box);
    ASSERT_TRUE(run.main);
    const int width = WindowRect(run.main).right - WindowRect(run.main).left;
    const struct {
        int left;
        bool moves;
        const char* what;
    } cases[] = {
        {1023, true, "one pixel column on the first monitor"},
        {1024 - width / 2, false, "half on the first monitor"},
    };
    for (const auto& c : cases) {
        MoveTo(run.main, c.left, 300);
        RunUnix(L"/usr/bin/xrandr --output DUMMY1 --off");
        ASSERT_TRUE(WaitFor([] { return GetSystemMetrics(SM_CMONITORS) == 1; }));
        SendMessageW(run.main, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
        const RECT now = WindowRect(run.main);
        if (c.moves)
            EXPECT_TRUE(Inside(now, kFirst)) << c.what << ": at " << now.left;
        else
            EXPECT_EQ(now.left, c.left) << c.what;
        RunUnix(L"/usr/bin/xrandr --output DUMMY1 --mode 1280x1024 --right-of DUMMY0");
        ASSERT_TRUE(WaitFor([] { return GetSystemMetrics(SM_CMONITORS) == 2; }));
    }
    run.program.LogOff();
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

} // namespace
