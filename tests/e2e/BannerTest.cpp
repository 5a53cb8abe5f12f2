// The banner as the user sees it: over everything, never taking the focus, on
// time, with its white gone and its shadow in place.
#include "ControlWindow.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

using namespace e2e;

namespace {

constexpr UINT kStart = kDoorStartShow, kStop = kDoorStopShow, kPreview = kDoorPreview,
               kPlace = kDoorPlace, kFlashMany = kDoorFlashMany;

struct Trace {
    long long started = -1;
    std::vector<std::pair<long long, std::string>> events; // ms after the start, "B" or "hidden"
};

Trace ReadTrace(const Sandbox& box) {
    Trace t;
    for (const std::string& line : box.Lifecycle()) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        long long ms = 0;
        if (word == "show") {
            in >> word >> ms;
            t.started = ms;
            t.events.clear();
        } else if (word == "shown" && t.started >= 0) {
            in >> ms;
            std::string text;
            std::getline(in, text);
            t.events.push_back({ms - t.started, text.empty() ? "" : text.substr(1)});
        } else if (word == "hidden" && t.started >= 0) {
            in >> ms;
            t.events.push_back({ms - t.started, "hidden"});
        }
    }
    return t;
}

// A run of the program with its settings in the registry and its list beside it.
class BannerRun {
public:
    // testAnswers: the lines of the test build's "fail-events.txt".
    BannerRun(const std::string& settings, const std::string& list,
              const std::string& testAnswers = "") {
        WriteSettingsValue(REG_SZ, "object TOptions\r\n" + settings + "end\r\n");
        box.InstallProgram();
        box.WriteFile(L"active-list.txt", list);
        if (!testAnswers.empty())
            box.WriteFile(L"fail-events.txt", testAnswers);
        program = std::make_unique<Program>(box.Path(L"Tavimor.exe"));
        main = program->WaitVisible(L"TfmMain");
        banner = program->Find(L"TfmBanner");
        // The control window steps aside, as Start would make it.
        PostMessageW(main, WM_CLOSE, 0, 0);
        WaitFor([this] { return !Visible(main); });
        Settle();
    }
    ~BannerRun() {
        program->LogOff();
        program->WaitExit();
    }
    void Send(UINT command) const { SendMessageW(banner, command, 0, 0); }
    std::size_t Count(const std::string& prefix) const { return box.Count(prefix); }

    SettingsKeyGuard key;
    Sandbox box;
    std::unique_ptr<Program> program;
    HWND main = nullptr;
    HWND banner = nullptr;
};

bool IsRed(COLORREF c) {
    return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
}
bool IsBlack(COLORREF c) {
    return GetRValue(c) < 40 && GetGValue(c) < 40 && GetBValue(c) < 40;
}
bool IsWhite(COLORREF c) {
    return c == RGB(255, 255, 255);
}
bool IsGreen(COLORREF c) {
    return GetGValue(c) > 120 && GetRValue(c) < 60 && GetBValue(c) < 60;
}

// Clicks the first red letter pixel of the banner's top 70 rows, searched from
// `from` pixels right of its left edge; false when there is none.
bool ClickALetter(HWND banner, int from) {
    const RECT r = WindowRect(banner);
    const ScreenShot shot(r);
    for (int y = r.top; y < r.top + 70; ++y)
        for (int x = r.left + from; x < r.left + from + 200; ++x)
            if (IsRed(shot.At(x, y))) {
                ClickAt(banner, {x - r.left, y - r.top});
                return true;
            }
    return false;
}

TEST(BannerTest, PermanentBannerShowsTextAndShadowWithoutItsWhite) {
    // Red letters, custom placement: the banner stays where it stands.
    BannerRun run("  BannerFont.Color = clRed\r\n  BannerFont.Height = -40\r\n"
                  "  BannerFont.Name = 'Tahoma'\r\n  Method = 1\r\n  Opacity = 255\r\n"
                  "  Position = 2\r\n  Interval = 1\r\n",
                  "MMMM WWWW\r\n");
    ASSERT_TRUE(run.main && run.banner);
    UserWindow user;
    run.Send(kStart);
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kShown) >= 1; }));
    Settle();
    EXPECT_EQ(GetForegroundWindow(), user.Handle());
    EXPECT_EQ(user.Focus(), user.Edit());
    const RECT r = WindowRect(run.banner);
    EXPECT_EQ(r.left, 357);
    EXPECT_EQ(r.top, 264);
    const LayeredState layered = Layered(run.banner);
    EXPECT_EQ(layered.key, RGB(255, 255, 255));
    EXPECT_EQ(layered.flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
    EXPECT_EQ(layered.alpha, 255);

    const ScreenShot shot(r);
    const RECT textBox{r.left, r.top, r.left + 300, r.top + 60};
    EXPECT_GT(shot.Count(textBox, IsRed), 200) << "the letters";
    EXPECT_GT(shot.Count(textBox, IsBlack), 50) << "the shadow";
    EXPECT_EQ(shot.Count(r, IsWhite), 0) << "the white background is keyed out";
    // The shadow lies one pixel right of and below the letters: where a letter
    // ends, the user's green never shows diagonally below it.
    int edges = 0, green = 0;
    for (int y = textBox.top; y < textBox.bottom - 1; ++y)
        for (int x = textBox.left; x < textBox.right - 1; ++x)
            if (IsRed(shot.At(x, y)) && !IsRed(shot.At(x + 1, y + 1))) {
                ++edges;
                green += IsGreen(shot.At(x + 1, y + 1));
            }
    EXPECT_GT(edges, 0);
    EXPECT_EQ(green, 0);
    EXPECT_GT(shot.Count(r, IsGreen), 1000) << "the user's window shows through";

    run.Send(kStop);
    EXPECT_FALSE(Visible(run.banner));
    EXPECT_EQ(Layered(run.banner).flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA))
        << "alpha outlives the run";
}

TEST(BannerTest, PermanentBannerFollowsTheCursorWithItsText) {
    BannerRun run("  BannerFont.Color = clRed\r\n  BannerFont.Height = -40\r\n"
                  "  BannerFont.Name = 'Tahoma'\r\n  Method = 1\r\n  Opacity = 255\r\n"
                  "  Position = 0\r\n  Interval = 1\r\n",
                  "MMMM WWWW\r\n");
    ASSERT_TRUE(run.main && run.banner);
    UserWindow user;
    MouseMoveTo(600, 600);
    run.Send(kStart);
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kShown) >= 1; }));
    MouseMoveTo(450, 500);
    // The banner follows the cursor at its next beat.
    WaitFor([&] {
        const RECT now = WindowRect(run.banner);
        return now.top > 400 && now.top < 500;
    });
    Settle();
    const RECT r = WindowRect(run.banner);
    EXPECT_LT(r.top, 500);
    EXPECT_GT(r.top, 400) << "just above the cursor";
    const ScreenShot shot(r);
    const RECT textBox{r.left, r.top, r.right, r.bottom};
    EXPECT_GT(shot.Count(textBox, IsRed), 200) << "the letters moved with the window";
    EXPECT_EQ(shot.Count(r, IsWhite), 0) << "the white background is keyed out";
    run.Send(kStop);
}

TEST(BannerTest, FlashTimingWithAFlashLongerThanTheInterval) {
    BannerRun run("  Interval = 1\r\n  Flash = 2500\r\n", "A\r\nB\r\nC\r\n");
    ASSERT_TRUE(run.banner);
    UserWindow user;
    run.Send(kStart);
    EXPECT_EQ(Layered(run.banner).flags, static_cast<DWORD>(LWA_COLORKEY));
    ASSERT_TRUE(WaitFor([&] { return ReadTrace(run.box).events.size() >= 5; }));
    Settle();
    EXPECT_EQ(GetForegroundWindow(), user.Handle());
    EXPECT_EQ(user.Focus(), user.Edit());
    run.Send(kStop);
    const Trace t = ReadTrace(run.box);
    const std::pair<long long, std::string> expected[] = {
        {1000, "B"}, {2000, "C"}, {3000, "A"}, {3500, "hidden"}, {4000, "B"}};
    ASSERT_GE(t.events.size(), 5u);
    // The order is the rule; a busy machine may only make a step late, never
    // early, so how late each came is a figure, not a check.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(t.events[i].second, expected[i].second) << i;
        EXPECT_GE(t.events[i].first, expected[i].first - 20) << i << ": before its time";
        std::printf("flash timing: %s at %lld ms, %lld ms late\n", expected[i].second.c_str(),
                    t.events[i].first, t.events[i].first - expected[i].first);
    }
}

TEST(BannerTest, ClickingTheLettersDoesNotTakeTheFocus) {
    BannerRun run("  BannerFont.Color = clRed\r\n  BannerFont.Height = -60\r\n"
                  "  BannerFont.Name = 'Tahoma'\r\n  Method = 1\r\n  Opacity = 255\r\n"
                  "  Position = 2\r\n",
                  "MMMM\r\n");
    ASSERT_TRUE(run.banner);
    UserWindow user;
    run.Send(kStart);
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kShown) >= 1; }));
    Settle();
    ASSERT_TRUE(ClickALetter(run.banner, 0));
    EXPECT_EQ(GetForegroundWindow(), user.Handle());
    EXPECT_EQ(user.Focus(), user.Edit());
    run.Send(kStop);
}

TEST(BannerTest, HandPlacementDragsVerticallyThenHorizontallyAndOkHides) {
    BannerRun run("  Position = 2\r\n  Method = 1\r\n  Interval = 1\r\n", "A\r\n");
    ASSERT_TRUE(run.banner);
    run.Send(kPlace);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.banner); }));
    HWND ok = Control(run.banner, idBannerOk);
    ASSERT_TRUE(ok && Visible(ok));
    EXPECT_TRUE(Visible(run.program->Find(L"TApplication")))
        << "placement is a window of the user's";
    // The dark half of the emblem, left of its centre.
    const int x = 357 + 34 + 6, y = 264 + 29 + 16;
    // Each step handled before the next, as a hand gives them.
    const Program& program = *run.program;
    MouseMoveTo(x, y);
    program.Drain();
    MouseButton(true, true);
    program.Drain();
    MouseMoveTo(x + 15, y - 8);
    program.Drain();
    MouseMoveTo(x + 115, y - 58);
    program.Drain();
    MouseButton(true, false);
    program.Drain();
    RECT r = WindowRect(run.banner);
    EXPECT_EQ(r.left, 357 + 115);
    EXPECT_EQ(r.top, 264 - 58);
    // A quick second press arrives as a double click: it drags all the same.
    const int x2 = x + 115, y2 = y - 58;
    MouseButton(true, true);
    MouseButton(true, false);
    MouseButton(true, true);
    program.Drain();
    MouseMoveTo(x2 + 10, y2 + 20);
    program.Drain();
    MouseButton(true, false);
    program.Drain();
    r = WindowRect(run.banner);
    EXPECT_EQ(r.left, 357 + 125) << "dragged after a double click";
    EXPECT_EQ(r.top, 264 - 38);
    Press(ok);
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.banner); }));
    // The custom placement shows the next run where the user left the banner.
    const std::size_t shownBefore = run.Count(events::kShown);
    run.Send(kStart);
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kShown) > shownBefore; }));
    r = WindowRect(run.banner);
    EXPECT_EQ(r.left, 357 + 125);
    EXPECT_EQ(r.top, 264 - 38);
    EXPECT_FALSE(IsWindowVisible(ok));
    run.Send(kStop);
}

TEST(BannerTest, StartDuringHandPlacementTakesTheWindowOver) {
    BannerRun run("  BannerFont.Color = clRed\r\n  BannerFont.Height = -60\r\n"
                  "  BannerFont.Name = 'Tahoma'\r\n  Method = 1\r\n  Opacity = 255\r\n"
                  "  Position = 2\r\n  Interval = 1\r\n",
                  "MMMM\r\n");
    ASSERT_TRUE(run.banner);
    HWND app = run.program->Find(L"TApplication");
    UserWindow user;
    run.Send(kPlace);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.banner); }));
    EXPECT_TRUE(Visible(app)) << "placement has the taskbar button";
    EXPECT_FALSE(GetWindowLongPtrW(run.banner, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    // The user goes back to their work and the show starts over the placement.
    ClickAt(user.Handle(), {680, 190});
    ASSERT_EQ(GetForegroundWindow(), user.Handle());
    const std::size_t shownBefore = run.Count(events::kShown);
    run.Send(kStart);
    EXPECT_FALSE(Visible(Control(run.banner, idBannerOk)));
    EXPECT_TRUE(GetWindowLongPtrW(run.banner, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    // Watched over the show's first two texts.
    bool buttonSeen = false;
    WaitFor([&] {
        buttonSeen = buttonSeen || Visible(app);
        return run.Count(events::kShown) >= shownBefore + 2;
    });
    EXPECT_GE(run.Count(events::kShown), shownBefore + 2);
    EXPECT_FALSE(buttonSeen) << "the cycle's banner has no taskbar button";
    // Clicking its letters takes no focus.
    ASSERT_TRUE(ClickALetter(run.banner, 100)) << "right of the handle";
    EXPECT_EQ(GetForegroundWindow(), user.Handle());
    run.Send(kStop);
    EXPECT_TRUE(WaitFor([&] { return !Visible(run.banner); }));
}

// Font smoothing as Windows has it on by default (ClearType), for the programs
// started while the guard lives.
class FontSmoothing {
public:
    FontSmoothing() {
        const wchar_t on[] = L"2";
        const DWORD type = 2;
        RegSetKeyValueW(HKEY_CURRENT_USER, kDesktop, L"FontSmoothing", REG_SZ, on, sizeof on);
        RegSetKeyValueW(HKEY_CURRENT_USER, kDesktop, L"FontSmoothingType", REG_DWORD, &type,
                        sizeof type);
    }
    ~FontSmoothing() {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktop, L"FontSmoothing");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktop, L"FontSmoothingType");
    }
    FontSmoothing(const FontSmoothing&) = delete;
    FontSmoothing& operator=(const FontSmoothing&) = delete;

private:
    static constexpr wchar_t kDesktop[] = L"Control Panel\\Desktop";
};

TEST(BannerTest, LettersWithoutAFringeWhereFontsAreSmoothed) {
    FontSmoothing smoothing;
    BannerRun run("  BannerFont.Color = clRed\r\n  BannerFont.Height = -40\r\n"
                  "  BannerFont.Name = 'Tahoma'\r\n  Method = 1\r\n  Opacity = 255\r\n"
                  "  Position = 2\r\n",
                  "Qwerty uiop ASDF\r\n");
    ASSERT_TRUE(run.banner);
    UserWindow user; // green, behind the whole banner
    run.Send(kStart);
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kShown) >= 1; }));
    Settle();
    const RECT r = WindowRect(run.banner);
    const ScreenShot shot(r);
    int letters = 0, blends = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = shot.At(x, y);
            if (c == RGB(255, 0, 0))
                ++letters;
            else if (c != RGB(0, 0, 0) && c != RGB(0, 160, 0))
                ++blends;
        }
    EXPECT_GT(letters, 200) << "the letters are there";
    EXPECT_EQ(blends, 0) << "every pixel is the letters', the shadow's or the window's behind";
    run.Send(kStop);
}

TEST(BannerTest, EveryFlashShowsItsNewTextFromItsFirstFrame) {
    BannerRun run("  Method = 0\r\n  Interval = 300\r\n", "Alfa\r\nBeta\r\n");
    ASSERT_TRUE(run.banner);
    run.Send(kStart);
    run.Send(kFlashMany);
    std::string firstFrame;
    int flashes = 0, stale = 0;
    for (const std::string& e : run.box.Lifecycle()) {
        if (e.rfind(events::kFirstFrame, 0) == 0) {
            firstFrame = e.substr(12);
        } else if (e.rfind(events::kShown, 0) == 0 && !firstFrame.empty()) {
            ++flashes;
            stale += e.substr(e.find(' ', 6) + 1) != firstFrame;
            firstFrame.clear();
        }
    }
    EXPECT_GE(flashes, 200);
    EXPECT_EQ(stale, 0) << "a first frame held the text of the flash before";
    run.Send(kStop);
}

TEST(BannerTest, AFlashEndsWhileTheIconMenuIsOpen) {
    BannerRun run("  Method = 0\r\n  Interval = 1\r\n  Flash = 200\r\n", "A\r\nB\r\n");
    ASSERT_TRUE(run.banner);
    run.Send(kStart);
    // The icon's menu runs a loop of its own until it closes. Under load Wine
    // sometimes cancels a menu when its X focus moves, which says nothing of
    // the program; such a try is made again.
    Trace t;
    std::size_t before = 0;
    bool heldOpen = false;
    for (int attempt = 0; attempt < 3 && !heldOpen; ++attempt) {
        before = ReadTrace(run.box).events.size();
        PostMessageW(run.main, WM_USER + 1, MAKEWPARAM(500, 300), WM_CONTEXTMENU);
        HWND menu = run.program->WaitExists(L"#32768", 5000);
        if (!menu || !WaitFor([&] { return Visible(menu); }))
            continue;
        // Three flashes and their ends, and the next text.
        WaitFor([&] { return ReadTrace(run.box).events.size() >= before + 7 || !Visible(menu); });
        t = ReadTrace(run.box); // read while the menu is still open
        heldOpen = Visible(menu);
        Type({VK_ESCAPE});
        WaitFor([&] { return !Visible(menu); });
    }
    ASSERT_TRUE(heldOpen) << "the menu stayed open in none of three tries";
    int flashes = 0;
    // Each text is followed by its end, not by the next text; only the last
    // flash may still be lit.
    for (std::size_t i = 0; i + 1 < t.events.size(); ++i) {
        if (t.events[i].second == "hidden")
            continue;
        flashes += i >= before;
        EXPECT_EQ(t.events[i + 1].second, "hidden") << "event " << i;
    }
    EXPECT_GE(flashes, 3) << "flashes while the menu was open";
    run.Send(kStop);
}

TEST(BannerTest, OddTextsAndOpacityDoNoHarm) {
    const std::string longText(5000, 'x');
    BannerRun run("  BannerFont.Height = -300\r\n  Method = 1\r\n  Opacity = 300\r\n"
                  "  Position = 1\r\n  Interval = 1\r\n  Flash = 0\r\n",
                  longText + "\r\n&\r\nA&B && C\r\n");
    ASSERT_TRUE(run.banner);
    run.Send(kStart);
    // The long text, "&" and "A&B && C" shown.
    EXPECT_TRUE(WaitFor([&] { return run.Count(events::kShown) >= 3; }));
    EXPECT_TRUE(run.program->Running());
    EXPECT_EQ(Layered(run.banner).alpha, 44);
    const RECT r = WindowRect(run.banner);
    EXPECT_EQ(r.right - r.left, 579) << "the window does not grow with its text";
    EXPECT_EQ(r.bottom - r.top, 105);
    run.Send(kStop);
    run.Send(kPreview);
    EXPECT_TRUE(Visible(run.banner));
}

// The banner asks to be left out of screen capture (Wine refuses, as Windows
// before 10 version 2004 does, and the banner shows all the same), and a show
// pauses while the user presents: the test build answers "presentation" to
// the first three ticks' question.
// A script pauses the running copy's show and takes it up again: the banner
// goes at once and comes back at once, each switch answering once it is done;
// a bad number is refused, and with no copy running nothing starts.
TEST(BannerTest, AScriptsPauseHidesAPermanentBannerAndItsResumeBringsItBack) {
    {
        BannerRun run("  Method = 1\r\n  Interval = 1\r\n", "A\r\n");
        ASSERT_TRUE(run.banner);
        run.Send(kStart);
        ASSERT_TRUE(WaitFor([&] { return run.Count(events::kShown) >= 1 && Visible(run.banner); }));
        const std::wstring exe = run.box.Path(L"Tavimor.exe");
        const auto answer = [&](const wchar_t* arguments) {
            return Program(exe, SW_SHOWNORMAL, arguments).WaitExit();
        };
        EXPECT_EQ(answer(L"/pause 30"), 0u);
        EXPECT_FALSE(Visible(run.banner)) << "gone when the answer comes";
        EXPECT_EQ(run.Count(events::kPauseSet), 1u);
        const std::size_t shown = run.Count(events::kShown);
        EXPECT_EQ(answer(L"/resume"), 0u);
        EXPECT_TRUE(Visible(run.banner)) << "back when the answer comes";
        EXPECT_GT(run.Count(events::kShown), shown);
        for (const wchar_t* bad : {L"/pause 0", L"/pause abc", L"/pause 1441", L"/pause -5"})
            EXPECT_EQ(answer(bad), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << bad;
        EXPECT_EQ(run.Count(events::kPauseSet), 2u) << "a refused number never reaches the copy";
        EXPECT_EQ(run.Count(events::kAnotherCopyRuns), 0u) << "no window was asked for";
    }
    Sandbox box;
    const std::wstring exe = box.InstallProgram();
    for (const wchar_t* arguments : {L"/pause", L"/pause 30", L"/resume"})
        EXPECT_EQ(Program(exe, SW_SHOWNORMAL, arguments).WaitExit(),
                  static_cast<DWORD>(ERROR_NOT_FOUND))
            << arguments;
    const std::vector<std::string> events = box.Lifecycle();
    EXPECT_EQ(std::count(events.begin(), events.end(), events::kMainCreated), 0) << "no window";
}

TEST(BannerTest, PrivateAndQuietWhileTheUserPresents) {
    SettingsKeyGuard key;
    WriteSettingsValue(REG_SZ, Settings({{"Interval", "1"}}));
    Sandbox box;
    // Wine tells an older build than 19041: the test build answers one that
    // asks.
    box.WriteFile(L"fail-events.txt", "refuse notifications 3\r\nanswer windows build 19041\r\n");
    PutCategory(box, "a.tvm", "A\r\nB\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    EXPECT_EQ(run.Count(events::kLeftOutOfCapture, box) +
                  run.Count(events::kCaptureExclusionRefused, box),
              1u)
        << "the capture exclusion is asked for";
    Click(run.Button(idStart));
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kShown, box) >= 1; }, 10000));
    const std::vector<std::string> events = box.Lifecycle();
    const auto first = std::find_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind(events::kShown, 0) == 0;
    });
    EXPECT_EQ(std::count(events.begin(), first, std::string(events::kUserPresents)), 3)
        << "three ticks without a text, then the show takes up";
    run.Tray(NIN_SELECT);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.main); }));
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

// ---------------------------------------------------------------- frames

// One flash as the test build logs it, in 100 ns of the performance counter.
struct FlashLine {
    long long frames, period, vblank, show, shown, hide, end, hidden, late;
};

std::vector<FlashLine> Flashes(const Sandbox& box) {
    std::vector<FlashLine> flashes;
    for (const std::string& e : box.Lifecycle()) {
        if (e.rfind(events::kFlash, 0) != 0)
            continue;
        std::istringstream in(e.substr(sizeof events::kFlash - 1));
        FlashLine f{};
        if (in >> f.frames >> f.period >> f.vblank >> f.show >> f.shown >> f.hide >> f.end >>
            f.hidden >> f.late)
            flashes.push_back(f);
    }
    return flashes;
}

// The refresh of the grid that first composes a change made at t.
long long RefreshAfter(long long t, long long vblank, long long period) {
    const long long since = t - vblank;
    return vblank + (since >= 0 ? (since + period - 1) / period : -((-since) / period)) * period;
}

// Fifty flashes of 20 ms, a text every 150 ms (the test build's faster
// interval). On Wine's 60 Hz grid each is planned as one frame, shown and
// hidden half a frame before a refresh; with the timing call refused, each is
// timed in milliseconds as before. What the machine's load decides (how late
// a wake comes) is not asserted: a late change must be reported as late, and
// every change that was on time must land on its planned refresh.
TEST(BannerTest, FlashesLieOnTheCompositorsFrameGrid) {
    struct Case {
        const char* what;
        bool refused;
    } cases[] = {{"the compositor's grid", false}, {"timing refused", true}};
    for (const Case& c : cases) {
        std::string answers = "delay banner interval 150\r\n";
        if (c.refused)
            answers += "refuse DwmGetCompositionTimingInfo\r\n";
        BannerRun run("  Method = 0\r\n  Flash = 20\r\n  Interval = 1\r\n  Position = 1\r\n",
                      "Alfa\r\nBeta\r\n", answers);
        ASSERT_TRUE(run.banner) << c.what;
        run.Send(kStart);
        ASSERT_TRUE(WaitFor([&] { return run.Count(events::kFlash) >= 50; }, 60000)) << c.what;
        run.Send(kStop);
        const std::vector<FlashLine> flashes = Flashes(run.box);
        ASSERT_GE(flashes.size(), 50u) << c.what;
        constexpr long long kMs = 10000;
        int late = 0;
        std::vector<long long> delays; // of the shows, for the record
        for (std::size_t i = 0; i < flashes.size(); ++i) {
            const FlashLine& f = flashes[i];
            delays.push_back(f.shown - f.show);
            EXPECT_GE(f.shown, f.show - kMs) << c.what << " " << i << ": never before its time";
            EXPECT_GE(f.hidden, f.end - kMs) << c.what << " " << i;
            if (c.refused) {
                EXPECT_EQ(f.frames, 0) << i << ": timed in milliseconds";
                EXPECT_EQ(f.hide - f.show, 20 * kMs) << i;
                EXPECT_EQ(f.late, 0) << i << ": lateness is a matter of frames";
                continue;
            }
            const long long p = f.period;
            ASSERT_EQ(f.frames, 1) << i << ": 20 ms at 60 Hz";
            EXPECT_EQ(p, 166666) << i << ": Wine's 60 Hz";
            EXPECT_EQ(f.vblank % p, 0) << i << ": a blank of the grid";
            EXPECT_NEAR(f.hide - f.show, f.frames * p, kMs) << i;
            EXPECT_NEAR((f.show - f.vblank) % p, p / 2, p / 4) << i << ": half a frame before";
            EXPECT_NEAR((f.hide - f.vblank) % p, p / 2, p / 4) << i;
            // A late show moves the end by whole frames: the flash keeps them.
            EXPECT_NEAR((f.end - f.hide) % p, 0, kMs) << i;
            EXPECT_GE(f.end, f.hide) << i;
            const bool wasLate = f.shown - f.show > p / 2 || f.hidden - f.end > p / 2;
            EXPECT_EQ(f.late, wasLate ? 1 : 0) << i << ": late is counted, not hidden";
            late += wasLate;
            if (!wasLate) {
                EXPECT_EQ(RefreshAfter(f.hidden, f.vblank, p) - RefreshAfter(f.shown, f.vblank, p),
                          f.frames * p)
                    << i << ": seen for its frames";
            }
        }
        ::testing::Test::RecordProperty(c.refused ? "lateWithoutTiming" : "lateOnTheGrid", late);
        std::sort(delays.begin(), delays.end());
        std::printf("%s: %zu flashes, %d late; shows after their time: median %.1f ms, "
                    "95th percentile %.1f ms\n",
                    c.what, flashes.size(), late, delays[delays.size() / 2] / 1e4,
                    delays[delays.size() * 95 / 100] / 1e4);
    }
}

// The answers of the system in the test build's "notification-state.txt":
// a presentation, a locked screen and an exclusive full-screen game hide a
// permanent banner of a 300 s interval at the next ask (every second, here
// every tenth of one); a borderless full-screen program leaves it up.
TEST(BannerTest, APermanentBannerGivesWayWhereNoOneShouldSeeIt) {
    BannerRun run("  BannerFont.Height = -40\r\n  Method = 1\r\n  Opacity = 255\r\n"
                  "  Position = 2\r\n  Interval = 300\r\n",
                  "MMMM\r\n", "delay banner watch 100\r\n");
    ASSERT_TRUE(run.banner);
    const auto answer = [&](int state) {
        const std::string mark = events::kUserState + std::to_string(state);
        const auto asks = [&] {
            const std::vector<std::string> log = run.box.Lifecycle();
            return std::count(log.begin(), log.end(), mark);
        };
        const auto before = asks();
        run.box.WriteFile(L"notification-state.txt", std::to_string(state));
        const bool asked = WaitFor([&] { return asks() > before; });
        // The ask and what the show makes of it are one message: once this
        // one is handled, so is that.
        SendMessageW(run.banner, WM_NULL, 0, 0);
        return asked;
    };
    run.Send(kStart);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.banner); }));
    struct Case {
        int state;
        const char* what;
        bool pauses;
    } cases[] = {{4, "presentation", true},
                 {1, "locked screen or screen saver", true},
                 {3, "exclusive full-screen Direct3D", true},
                 {2, "borderless full screen", false},
                 {7, "a Store program in front", false}};
    for (const Case& c : cases) {
        const std::size_t hidden = run.Count(events::kHidden);
        ASSERT_TRUE(answer(c.state)) << c.what;
        EXPECT_EQ(Visible(run.banner), !c.pauses) << c.what;
        EXPECT_EQ(run.Count(events::kHidden), hidden + (c.pauses ? 1 : 0)) << c.what;
        ASSERT_TRUE(answer(5)) << c.what;
        EXPECT_TRUE(Visible(run.banner)) << c.what << ": back when it ends";
    }
    run.Send(kStop);
}

// Another program's record in the system's camera consent store, as Windows
// writes it for a program that is not packaged: removed when it goes.
class CameraRecord {
public:
    CameraRecord() { Write(L"LastUsedTimeStop", 0); }
    ~CameraRecord() { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    // A use starts: a start and no stop; or it ends: a stop after the start.
    void Write(const wchar_t* value, std::uint64_t filetime) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return;
        RegSetValueExW(key, value, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&filetime),
                       sizeof filetime);
        RegCloseKey(key);
    }

private:
    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\CapabilityAccessManager\\ConsentStore\\"
        L"webcam\\NonPackaged\\C:#Program Files#Hovor#hovor.exe";
};

// The gate's answers as the banner logs them: a reason's number, or "free".
std::string GateMark(int reason) {
    return events::kGateAnswer + (reason < 0 ? std::string("free") : std::to_string(reason));
}
constexpr int kCallReason = 5;
constexpr int kAwayReason = 8;
constexpr int kOutsideHoursReason = 1;

// A call in another program hides a permanent banner at the next ask of the
// watch, and its end brings the banner back.
TEST(BannerTest, AProgramUsingTheCameraHidesThePermanentBannerUntilItsUseEnds) {
    BannerRun run("  Method = 1\r\n  Position = 2\r\n  Interval = 300\r\n", "MMMM\r\n",
                  "delay banner watch 100\r\n");
    ASSERT_TRUE(run.banner);
    CameraRecord record;
    run.Send(kStart);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.banner); }));
    record.Write(L"LastUsedTimeStart", 134000000000000000ull);
    // The control window's status line says why, once the banner is hidden.
    const std::string why = std::string(events::kGateStatus) + "Probíhá hovor (waiting)";
    ASSERT_TRUE(WaitFor([&] { return run.Count(why) == 1; }));
    SendMessageW(run.banner, WM_NULL, 0, 0);
    EXPECT_EQ(run.Count(GateMark(kCallReason)), 1u);
    EXPECT_FALSE(Visible(run.banner));
    const std::size_t freed = run.Count(GateMark(-1)); // the start's answer
    record.Write(L"LastUsedTimeStop", 134000000600000000ull);
    ASSERT_TRUE(WaitFor([&] { return run.Count(GateMark(-1)) > freed; }));
    SendMessageW(run.banner, WM_NULL, 0, 0);
    EXPECT_TRUE(Visible(run.banner)) << "back when the call ends";
    run.Send(kStop);
}

// No input for the away minutes keeps the banner back, and the first input
// brings it back at the next ask of the watch; with the rule off it shows.
// The test build takes the last input as the answered idle time before its
// first ask, until a real input comes.
TEST(BannerTest, AnEmptyDeskKeepsTheBannerBackUntilTheFirstInputUnlessTheRuleIsOff) {
    for (const bool off : {false, true}) {
        BannerRun run(std::string("  Method = 1\r\n  Interval = 300\r\n") +
                          (off ? "  Away = 0\r\n" : ""),
                      "MMMM\r\n", "delay banner watch 100\r\nanswer idle 300000\r\n");
        ASSERT_TRUE(run.banner);
        run.Send(kStart);
        ASSERT_TRUE(WaitFor([&] { return run.Count(events::kGateAnswer) >= 1; }));
        SendMessageW(run.banner, WM_NULL, 0, 0);
        EXPECT_EQ(run.Count(GateMark(kAwayReason)), off ? 0u : 1u) << off;
        EXPECT_EQ(Visible(run.banner), off) << off;
        if (!off) {
            // A hand on the mouse: it moves a little.
            const std::size_t freed = run.Count(GateMark(-1));
            POINT at{};
            GetCursorPos(&at);
            MouseMoveTo(at.x > 100 ? at.x - 40 : at.x + 40, at.y);
            ASSERT_TRUE(WaitFor([&] { return run.Count(GateMark(-1)) > freed; }));
            SendMessageW(run.banner, WM_NULL, 0, 0);
            EXPECT_TRUE(Visible(run.banner)) << "back at the first input";
            EXPECT_EQ(run.Count(GateMark(kAwayReason)), 1u);
        }
        run.Send(kStop);
    }
}

// The test build's wall clock, in milliseconds since 1970 UTC, and the local
// clock's minute of the day at an instant, as the system's zone has it then.
void AnswerClock(const Sandbox& box, long long utcMs) {
    box.WriteFile(L"clock.txt", std::to_string(utcMs) + "\n");
}
int LocalMinuteOfDay(long long utcMs) {
    const auto value = static_cast<unsigned long long>(utcMs * 10000 + 116444736000000000LL);
    const FILETIME at{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
    SYSTEMTIME universal{}, local{};
    FileTimeToSystemTime(&at, &universal);
    SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
    return local.wHour * 60 + local.wMinute;
}

// Stored working hours keep the banner back outside them, and at the start of
// the next range it comes back by itself, not a minute sooner. The test build
// answers the clock, so the test moves it instead of waiting for it.
TEST(BannerTest, OutsideWorkingHoursTheBannerWaitsForTheNextRange) {
    constexpr long long kMinute = 60000;
    FILETIME system{};
    GetSystemTimeAsFileTime(&system);
    const long long now =
        ((static_cast<long long>(system.dwHighDateTime) << 32 | system.dwLowDateTime) -
         116444736000000000LL) /
        10000 / kMinute * kMinute;
    // An hour of every day, starting three hours from now.
    const long long start = now + 180 * kMinute;
    const int from = LocalMinuteOfDay(start);
    const auto clock = [](int minutes) {
        char text[8];
        std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
        return std::string(text);
    };
    const std::string hours = "po-ne " + clock(from) + "-" + clock((from + 60) % 1440);
    BannerRun run("  Method = 1\r\n  Interval = 300\r\n  Hours = '" + hours + "'\r\n", "MMMM\r\n",
                  "delay banner watch 100\r\n");
    ASSERT_TRUE(run.banner);
    AnswerClock(run.box, now);
    run.Send(kStart);
    // The control window's status line says until when.
    const std::string why =
        std::string(events::kGateStatus) + "Mimo pracovní dobu do " + clock(from) + " (waiting)";
    ASSERT_TRUE(WaitFor([&] { return run.Count(why) == 1; })) << hours;
    SendMessageW(run.banner, WM_NULL, 0, 0);
    EXPECT_EQ(run.Count(GateMark(kOutsideHoursReason)), 1u) << hours;
    EXPECT_FALSE(Visible(run.banner)) << hours;
    const std::size_t freed = run.Count(GateMark(-1));
    // A minute before the start it still waits.
    AnswerClock(run.box, start - kMinute);
    const std::string before = events::kClockAnswered + std::to_string(start - kMinute);
    ASSERT_TRUE(WaitFor([&] { return run.Count(before) == 1; })) << hours;
    SendMessageW(run.banner, WM_NULL, 0, 0);
    EXPECT_FALSE(Visible(run.banner)) << hours;
    EXPECT_EQ(run.Count(GateMark(-1)), freed) << hours;
    // At the start it comes back without a click.
    AnswerClock(run.box, start);
    ASSERT_TRUE(WaitFor([&] { return run.Count(GateMark(-1)) > freed; })) << hours;
    SendMessageW(run.banner, WM_NULL, 0, 0);
    EXPECT_TRUE(Visible(run.banner)) << hours;
    run.Send(kStop);
}

} // namespace

namespace {
// Hand placement without a mouse: the arrows move the banner by a pixel,
// with Ctrl by ten, and Enter ends it where it stands.
TEST(BannerTest, HandPlacementMovesByTheArrowKeys) {
    BannerRun run("  Position = 2\r\n  Method = 1\r\n  Interval = 1\r\n", "A\r\n");
    ASSERT_TRUE(run.banner);
    run.Send(kPlace);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.banner); }));
    HWND ok = Control(run.banner, idBannerOk);
    ASSERT_TRUE(WaitFor([&] { return FocusOf(run.banner) == ok; }, 5000));
    const struct {
        std::initializer_list<WORD> keys;
        int dx, dy;
    } steps[] = {
        {{VK_RIGHT}, 1, 0},
        {{VK_DOWN}, 0, 1},
        {{VK_LEFT}, -1, 0},
        {{VK_UP}, 0, -1},
        {{VK_CONTROL, VK_RIGHT}, 10, 0},
        {{VK_CONTROL, VK_DOWN}, 0, 10},
        {{VK_CONTROL, VK_LEFT}, -10, 0},
        {{VK_CONTROL, VK_UP}, 0, -10},
        {{VK_CONTROL, VK_DOWN}, 0, 10},
    };
    RECT before = WindowRect(run.banner);
    for (const auto& s : steps) {
        Chord(s.keys);
        const RECT after = WindowRect(run.banner);
        EXPECT_EQ(after.left - before.left, s.dx) << s.keys.size() << " keys";
        EXPECT_EQ(after.top - before.top, s.dy) << s.keys.size() << " keys";
        before = after;
    }
    Type({VK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.banner); }));
    // The next show stands where the keys left it.
    run.Send(kStart);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.banner); }, 5000));
    const RECT shown = WindowRect(run.banner);
    EXPECT_EQ(shown.left, 357);
    EXPECT_EQ(shown.top, 264 + 10);
    run.Send(kStop);
}
} // namespace

namespace {
// The capture exclusion is asked for only where it means exclusion (Windows
// 10 version 2004, build 19041, and later); before that the system would
// show the banner as a black box in every capture.
TEST(BannerTest, TheCaptureExclusionIsAskedOnlyFromBuild19041) {
    const struct {
        unsigned build;
        std::size_t asked;
    } cases[] = {{9600, 0}, {19040, 0}, {19041, 1}, {22631, 1}};
    for (const auto& c : cases) {
        SettingsKeyGuard key;
        Sandbox box;
        box.WriteFile(L"fail-events.txt",
                      "answer windows build " + std::to_string(c.build) + "\r\n");
        Running run(box);
        ASSERT_TRUE(run.main) << c.build;
        ASSERT_TRUE(WaitFor([&] { return run.Count(events::kBannerCreated, box) == 1; }, 5000))
            << c.build;
        EXPECT_EQ(run.Count(events::kLeftOutOfCapture, box) +
                      run.Count(events::kCaptureExclusionRefused, box),
                  c.asked)
            << c.build;
        EXPECT_EQ(run.Count(events::kCaptureExclusionNotAsked, box), 1 - c.asked) << c.build;
        Click(run.Button(idExit));
        EXPECT_EQ(run.program.WaitExit(), 0u) << c.build;
    }
}
} // namespace
