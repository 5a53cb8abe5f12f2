/*
 * Starts the installed program in a new sandbox for each case and checks how it comes up and goes
 * down: its windows, their titles and visibility, its error boxes and its exit code. Steps that no
 * window shows are read from the event log, box.Lifecycle(), which the helpers search by whole
 * event text. The program runs beside the test, so a test waits for a window or a logged event
 * before it looks, and reads the log of a shutdown only after WaitExit.
 */
#include "Driver.h"
#include "base/TestEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace e2e;

namespace {

// Gives the place of the first event equal to the whole text, or -1 if there is none. A later
// duplicate is not seen.
std::ptrdiff_t IndexOf(const std::vector<std::string>& events, const std::string& event) {
    const auto it = std::find(events.begin(), events.end(), event);
    return it == events.end() ? -1 : it - events.begin();
}

// The log is fetched anew at each try, so an event written after the wait began is still found.
bool WaitEvent(const Sandbox& box, const std::string& event) {
    return WaitFor([&] { return IndexOf(box.Lifecycle(), event) >= 0; });
}

// The order in which the windows and objects must go, newest window first,
// settings last.
const std::vector<std::string> kShutdownOrder = {
    events::kListDestroyed,   "TfmAffirmations destroyed", "TfmBanner destroyed",
    events::kMainDestroyed,   "TfmMain destroyed",         events::kAppVersionReleased,
    events::kOptionsReleased,
};

std::string Joined(const std::vector<std::string>& events) {
    std::string all;
    for (const std::string& e : events)
        all += "  " + e + "\n";
    return all;
}

// Other events may stand between the expected ones. Places 2, 5, 4 fail at the third, as 4 is not
// above 5. A missing event has place -1, which is never above last, so it fails too, even as the
// first. With a single event in the order this checks only that it was logged.
void ExpectInOrder(const std::vector<std::string>& events, const std::vector<std::string>& order) {
    std::ptrdiff_t last = -1;
    for (const std::string& e : order) {
        const std::ptrdiff_t at = IndexOf(events, e);
        EXPECT_GT(at, last) << e << " missing or out of order in:\n" << Joined(events);
        // A failed event must not lower the bar: after 2, -1 the next one still has to come after
        // 2.
        last = std::max(last, at);
    }
}

TEST(StartupTest, ControlWindowAppearsAndLogOffShutsDownInOrder) {
    Sandbox box;
    Program program(box.InstallProgram());
    // The start order checked further down ends with this event, so the log must hold it before it
    // is read.
    ASSERT_TRUE(WaitEvent(box, events::kRunning));
    HWND main = program.WaitVisible(L"TfmMain");
    ASSERT_TRUE(main);

    // The first activation gives the window its title.
    EXPECT_TRUE(WaitFor(
        [&] { return Caption(main).rfind(WordText(TWord::TitlePrefix) + L"1.5.0.0 ", 0) == 0; },
        5000))
        << base::WideToAnsi(Caption(main));
    const RECT r = WindowRect(main);
    EXPECT_EQ(r.left, 413);
    EXPECT_EQ(r.top, 168);
    EXPECT_EQ(ClientSize(main).cx, 281);
    EXPECT_EQ(ClientSize(main).cy, 279); // with the status line below the buttons
    const LONG_PTR ex = GetWindowLongPtrW(main, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);

    // All three windows exist; only the control window shows.
    HWND banner = program.Find(L"TfmBanner");
    HWND list = program.Find(L"TfmAffirmations");
    ASSERT_TRUE(banner && list);
    EXPECT_FALSE(Visible(banner));
    EXPECT_FALSE(Visible(list));
    const LayeredState layered = Layered(banner);
    EXPECT_TRUE(layered.ok);
    EXPECT_EQ(layered.key, RGB(255, 255, 255));
    // The colour key alone: white pixels of the banner are not drawn, and no overall transparency
    // is set.
    EXPECT_EQ(layered.flags, static_cast<DWORD>(LWA_COLORKEY));
    EXPECT_EQ(Caption(list), WordText(TWord::ListTitle));

    // The hidden application window carries the title and the taskbar button.
    HWND app = program.Find(L"TApplication");
    ASSERT_TRUE(app);
    EXPECT_EQ(Caption(app), L"Tavimor");
    EXPECT_TRUE(Visible(app));
    EXPECT_EQ(GetWindow(main, GW_OWNER), app);
    EXPECT_EQ(GetWindow(banner, GW_OWNER), app);

    const std::vector<std::string> started = box.Lifecycle();
    ExpectInOrder(started, {"Options created, font height -11, registry yes",
                            events::kAppVersionRead, events::kMainCreated, events::kBannerCreated,
                            events::kListCreated, events::kRunning});

    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
    const std::vector<std::string> events = box.Lifecycle();
    ExpectInOrder(events, {events::kSessionEnding});
    ExpectInOrder(events, kShutdownOrder);
    // At log-off the whole shutdown order is met although the loop's end is never logged; the Exit
    // button's test expects that event instead.
    EXPECT_EQ(IndexOf(events, events::kRunLoopEnded), -1) << "the work must not wait for the loop";
}

TEST(StartupTest, ExitButtonEndsTheLoopThenShutsDownInOrder) {
    Sandbox box;
    Program program(box.InstallProgram());
    HWND main = program.WaitVisible(L"TfmMain");
    ASSERT_TRUE(main);
    Press(Control(main, idExit));
    EXPECT_EQ(program.WaitExit(), 0u);
    const std::vector<std::string> events = box.Lifecycle();
    ExpectInOrder(events, {events::kRunLoopEnded});
    ExpectInOrder(events, kShutdownOrder);
}

TEST(StartupTest, ClosingTheControlWindowOnlyHidesIt) {
    Sandbox box;
    Program program(box.InstallProgram());
    HWND main = program.WaitVisible(L"TfmMain");
    ASSERT_TRUE(main);
    HWND app = program.Find(L"TApplication");
    // Posted, not sent: the call returns before the window has handled it, so the hiding is waited
    // for.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !Visible(main); }));
    // With no window of the user's in sight the program has no taskbar button.
    EXPECT_TRUE(WaitFor([&] { return !Visible(app); }));
    program.Drain();
    EXPECT_TRUE(program.Running());
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
}

TEST(StartupTest, ErrorInACreationHandlerIsShownBeforeTheControlWindow) {
    Sandbox box;
    // Written before the program starts, because the failure is due while the windows are being
    // created.
    box.WriteFile(L"fail-events.txt", "fmAffirmations.FormCreate\r\n");
    Program program(box.InstallProgram());
    HWND msg = program.WaitMessageBox();
    ASSERT_TRUE(msg);
    EXPECT_EQ(Caption(msg), L"Tavimor");
    EXPECT_EQ(MessageBoxText(msg), L"Injected failure at fmAffirmations.FormCreate.");
    EXPECT_FALSE(Visible(program.Find(L"TfmMain")));
    // The box holds up the start; the control window is expected only once it has been answered.
    Press(GetDlgItem(msg, IDOK));
    HWND main = program.WaitVisible(L"TfmMain");
    ASSERT_TRUE(main);
    ASSERT_TRUE(program.Find(L"TfmAffirmations")) << "the window exists despite the error";
    Press(Control(main, idExit));
    EXPECT_EQ(program.WaitExit(), 0u);
}

TEST(StartupTest, ErrorInADestructionHandlerIsShownAndShutdownGoesOn) {
    Sandbox box;
    box.WriteFile(L"fail-events.txt", "fmAffirmations.FormDestroy\r\n");
    Program program(box.InstallProgram());
    EXPECT_EQ(program.ExitThroughErrorBox(), L"Injected failure at fmAffirmations.FormDestroy.");
    // A failing destruction handler does not change the exit code, and the list window's own
    // destruction still has its place in the order.
    EXPECT_EQ(program.WaitExit(), 0u);
    ExpectInOrder(box.Lifecycle(), kShutdownOrder);
}

TEST(StartupTest, LauncherShowStateIsHonoured) {
    {
        Sandbox box;
        Program program(box.InstallProgram(), SW_SHOWMAXIMIZED);
        HWND main = program.WaitVisible(L"TfmMain");
        ASSERT_TRUE(main);
        EXPECT_TRUE(IsZoomed(main));
    }
    {
        Sandbox box;
        Program program(box.InstallProgram(), SW_SHOWMINNOACTIVE);
        // The control window stays hidden in this case, so the wait is for the event and not for a
        // visible window.
        ASSERT_TRUE(WaitEvent(box, events::kRunning));
        program.Drain();
        EXPECT_FALSE(Visible(program.Find(L"TfmMain")));
        EXPECT_EQ(Caption(program.Find(L"TfmMain")), L"fmMain") << "never activated";
        EXPECT_FALSE(Visible(program.Find(L"TApplication")));
        program.LogOff();
        EXPECT_EQ(program.WaitExit(), 0u);
    }
    {
        Sandbox box;
        Program program(box.InstallProgram(), SW_SHOWNOACTIVATE);
        HWND main = program.WaitVisible(L"TfmMain");
        ASSERT_TRUE(main);
        EXPECT_FALSE(IsZoomed(main));
    }
}

} // namespace

namespace {

// The heights agree with 8 points at 72 to the inch: 8 * 120 / 72 is 13.3, so -13, and 8 * 144 /
// 72 is 16, so -16; the -11 expected in the first test fits 96 dpi in the same way.
TEST(StartupTest, DefaultFontFollowsTheScreenResolution) {
    struct Case {
        DWORD dpi;
        const char* event;
    } cases[] = {
        {120, "Options created, font height -13, registry yes"},
        {144, "Options created, font height -16, registry yes"},
    };
    for (const Case& c : cases) {
        // Declared before the program, so that it is there when the program starts and, as locals
        // end in reverse order, goes after it.
        ScreenResolution screen(c.dpi);
        Sandbox box;
        Program program(box.InstallProgram());
        ASSERT_TRUE(WaitEvent(box, events::kRunning));
        EXPECT_GE(IndexOf(box.Lifecycle(), c.event), 0) << Joined(box.Lifecycle());
        program.LogOff();
        EXPECT_EQ(program.WaitExit(), 0u);
    }
}

} // namespace
