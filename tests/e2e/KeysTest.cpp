// Keys as a Windows user presses them in the control window, in every state,
// and the focus of the program the user works in, which the program never takes.
#include "ControlWindow.h"
#include "base/TestEvents.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace e2e;

namespace {

enum class Outcome {
    kNothing,    // the window stays as it was, the focus too
    kHides,      // the window goes out of sight, the program runs on
    kMovesFocus, // another control of the window takes the focus
    kPresses,    // the focused button's action runs
};

struct KeyCase {
    WORD key;
    Outcome outcome;
};

struct FocusCase {
    const char* where;
    // Puts the focus there and returns the control that should hold it.
    std::function<HWND(Running&)> focus;
    std::vector<KeyCase> keys;
    // What the control shows, which no key here may change unless it presses.
    std::function<std::wstring(Running&)> state = {};
    // For kPresses: whether the press happened, and how to go back.
    std::function<bool(Running&)> pressed = {};
    std::function<void(Running&)> undo = {};
};

// Win+Space brings the window back, with the focus on the control that had it.
// The window is in front a moment before its activation has put the focus
// back: waited for as well.
// A busy machine may lose the chord: it is pressed again.
void BringBack(Running& run) {
    // Whatever hid it, its focus events are taken before it comes back.
    run.program.Drain();
    for (int attempt = 0; attempt < 3; ++attempt) {
        Chord({VK_LWIN, VK_SPACE});
        if (WaitFor(
                [&] {
                    return Visible(run.main) && GetForegroundWindow() == run.main &&
                           FocusOf(run.main) != nullptr;
                },
                3000))
            return;
    }
}

void RunKeyCases(Running& run, const std::vector<FocusCase>& cases, const char* state) {
    for (const FocusCase& c : cases) {
        for (const KeyCase& k : c.keys) {
            const std::string what =
                std::string(state) + ", " + c.where + ", key " + std::to_string(k.key);
            if (!Visible(run.main))
                BringBack(run);
            const HWND target = c.focus(run);
            ASSERT_EQ(FocusOf(run.main), target)
                << what << ": the focus is where the case wants it, not on "
                << base::WideToAnsi(ClassOf(FocusOf(run.main))) << " "
                << base::WideToAnsi(Caption(FocusOf(run.main)));
            const std::wstring before = c.state ? c.state(run) : L"";
            // Typed, and what the key set off through the X server (a focus
            // that Wine moves back) handled too.
            Type({k.key});
            ASSERT_TRUE(run.program.Running()) << what;
            switch (k.outcome) {
            case Outcome::kNothing:
                EXPECT_TRUE(Visible(run.main)) << what;
                EXPECT_EQ(FocusOf(run.main), target) << what;
                break;
            case Outcome::kHides:
                EXPECT_TRUE(WaitFor([&] { return !Visible(run.main); }, 3000)) << what;
                break;
            case Outcome::kMovesFocus: {
                const HWND now = FocusOf(run.main);
                EXPECT_NE(now, target) << what;
                EXPECT_TRUE(now && IsChild(run.main, now)) << what;
                EXPECT_TRUE(Visible(run.main)) << what;
                break;
            }
            case Outcome::kPresses:
                EXPECT_TRUE(WaitFor([&] { return c.pressed(run); }, 3000)) << what;
                c.undo(run);
                break;
            }
            if (c.state && k.outcome != Outcome::kPresses) {
                EXPECT_EQ(c.state(run), before) << what;
            }
        }
    }
}

HWND Focused(Running& run, HWND expected) {
    WaitFor([&] { return FocusOf(run.main) == expected; }, 2000);
    return expected;
}

// Hidden and brought back: the focus where it was, on the spin edit.
HWND FocusBroughtBack(Running& run) {
    run.ShowPage(kIntervalPage);
    Click(run.Spin(0));
    Focused(run, run.Spin(0));
    PostMessageW(run.main, WM_CLOSE, 0, 0);
    WaitFor([&] { return !Visible(run.main); });
    Settle();
    BringBack(run);
    return Focused(run, run.Spin(0));
}

TEST(KeysTest, EveryKeyOnEveryKindOfControlWhileIdle) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    const KeyCase enter{VK_RETURN, Outcome::kNothing}, esc{VK_ESCAPE, Outcome::kHides},
        tab{VK_TAB, Outcome::kMovesFocus}, space{VK_SPACE, Outcome::kNothing};
    auto listOpen = [](Running& r) {
        HWND list = r.program.Find(L"TfmAffirmations");
        return list && Visible(list);
    };
    auto closeList = [](Running& r) {
        HWND list = r.program.Find(L"TfmAffirmations");
        Type({VK_ESCAPE}); // Esc in the list window closes it, and only it
        EXPECT_TRUE(WaitFor([&] { return !Visible(list); }, 3000));
        EXPECT_TRUE(Visible(r.main));
        // The control window is active again, with the focus on the button
        // that opened the list, before the next case puts it elsewhere.
        const HWND opener = r.Button(idChooseList);
        WaitFor([&] { return GetForegroundWindow() == r.main && FocusOf(r.main) == opener; }, 3000);
    };
    const std::vector<FocusCase> cases = {
        {"push button",
         [](Running& r) {
             r.ShowPage(kListPage);
             Type({VK_TAB}); // from the tabs to the page's first control
             return Focused(r, r.Button(idChooseList));
         },
         {{VK_RETURN, Outcome::kPresses}, {VK_SPACE, Outcome::kPresses}, tab, esc},
         nullptr,
         listOpen,
         closeList},
        {"spin edit",
         [](Running& r) {
             r.ShowPage(kIntervalPage);
             Click(r.Spin(0));
             return Focused(r, r.Spin(0));
         },
         {enter, space, tab, esc},
         [](Running& r) { return Text(r.Spin(0)); }},
        {"radio button",
         [](Running& r) {
             r.ShowPage(kListPage);
             Click(Control(r.main, idSelectRandom));
             return Focused(r, Control(r.main, idSelectRandom));
         },
         {enter, space, tab, esc},
         [](Running& r) { return std::to_wstring(Checked(Control(r.main, idSelectRandom))); }},
        {"track bar",
         [](Running& r) {
             r.ShowPage(kMethodPage);
             Click(Control(r.main, idMethodFlash));
             Type({VK_TAB});
             return Focused(r, Control(r.main, idOpacity));
         },
         {enter, space, tab, esc},
         [](Running& r) {
             HWND slider = Control(r.main, idOpacity);
             return std::to_wstring(SendMessageW(slider, TBM_GETPOS, 0, 0));
         }},
        {"brought back",
         FocusBroughtBack,
         {enter, space, tab, esc},
         [](Running& r) { return Text(r.Spin(0)); }},
    };
    RunKeyCases(run, cases, "idle");

    // The access keys: Alt+S starts, Alt+P stops, Alt+X ends the program.
    if (!Visible(run.main))
        BringBack(run);
    Chord({VK_MENU, 'S'});
    EXPECT_TRUE(WaitFor([&] { return !Visible(run.main); })) << "Alt+S starts and hides";
    EXPECT_EQ(run.Count(events::kShowStarted, box), 1u);
    BringBack(run);
    Chord({VK_MENU, 'P'});
    EXPECT_TRUE(WaitFor([&] { return Enabled(run.Button(idStart)); })) << "Alt+P stops";
    Chord({VK_MENU, 'X'});
    EXPECT_EQ(run.program.WaitExit(), 0u) << "Alt+X ends the program";
}

TEST(KeysTest, KeysDuringAShowAndAfterStop) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    // Every control on every page is greyed, not only the tabs.
    const std::vector<HWND> pageControls = [&] {
        std::vector<HWND> all;
        for (const wchar_t* cls : {L"Edit", L"msctls_trackbar32", L"Button", L"Static"})
            for (HWND h : Children(run.Tabs(), cls))
                all.push_back(h);
        return all;
    }();
    ASSERT_GT(pageControls.size(), 10u);
    // "Nastavit pozici afirmace" is disabled on its own and must stay so, and
    // so are the working hours' rows while their tick is off.
    std::vector<bool> usable;
    for (HWND h : pageControls)
        usable.push_back(Enabled(h));
    EXPECT_FALSE(Enabled(Control(run.main, idHoursDay))) << "always: the rows rest";
    Click(run.Button(idStart));
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); }));
    BringBack(run);
    for (HWND h : pageControls)
        EXPECT_FALSE(Enabled(h)) << base::WideToAnsi(Caption(h));

    auto showRuns = [](Running& r) { return !Enabled(r.Button(idStart)); };
    auto restart = [&](Running& r) {
        Chord({VK_MENU, 'S'});
        EXPECT_TRUE(WaitFor([&] { return !Visible(r.main); }));
    };
    // Brought back during a show, the window gives the focus to the control
    // that had it: Stop after Start (the pages are greyed), else Tab finds it.
    auto focusStop = [](Running& r) {
        if (Visible(r.main)) {
            PostMessageW(r.main, WM_CLOSE, 0, 0);
            WaitFor([&] { return !Visible(r.main); });
            Settle();
        }
        BringBack(r);
        // Each Tab handled before the next is judged: a busy machine would
        // otherwise get two Tabs past Stop.
        const HWND stop = r.Button(idStop);
        for (int i = 0; i < 2 && FocusOf(r.main) != stop; ++i) {
            Type({VK_TAB});
            WaitFor([&] { return FocusOf(r.main) == stop; }, 1000);
        }
        return Focused(r, stop);
    };
    const std::vector<FocusCase> cases = {
        {"Stop",
         focusStop,
         {{VK_RETURN, Outcome::kPresses},
          {VK_SPACE, Outcome::kPresses},
          {VK_TAB, Outcome::kMovesFocus},
          {VK_ESCAPE, Outcome::kHides}},
         [&](Running& r) { return std::to_wstring(showRuns(r)); },
         [&](Running& r) { return !showRuns(r); },
         restart},
    };
    RunKeyCases(run, cases, "showing");

    // Stop by Enter: the focus goes from the disabled Stop to Start, so that
    // a second Enter starts the show again and never ends the program.
    if (!Visible(run.main))
        BringBack(run);
    const HWND stop = focusStop(run);
    ASSERT_EQ(FocusOf(run.main), stop) << "Stop has the focus";
    Type({VK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return Enabled(run.Button(idStart)); }));
    for (std::size_t i = 0; i < pageControls.size(); ++i)
        EXPECT_EQ(Enabled(pageControls[i]), usable[i])
            << base::WideToAnsi(Caption(pageControls[i])) << ": as it was before Start";
    EXPECT_FALSE(Enabled(run.Button(idSetPosition))) << "as it was before Start";
    EXPECT_TRUE(Enabled(run.Button(idHoursLimited)));
    EXPECT_EQ(FocusOf(run.main), run.Button(idStart));
    Type({VK_TAB});
    EXPECT_EQ(FocusOf(run.main), run.Button(idExit)) << "Tab works after Stop";
    Chord({VK_SHIFT, VK_TAB});
    EXPECT_EQ(FocusOf(run.main), run.Button(idStart)) << "and Shift+Tab";
    const size_t started = run.Count(events::kShowStarted, box);
    Type({VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return !Visible(run.main); })) << "Enter after Stop starts";
    EXPECT_EQ(run.Count(events::kShowStarted, box), started + 1);
    EXPECT_TRUE(run.program.Running());
    focusStop(run);
    Chord({VK_MENU, 'P'});
    ASSERT_TRUE(WaitFor([&] { return Enabled(run.Button(idStart)); }));
    EXPECT_EQ(FocusOf(run.main), run.Button(idStart)) << "Alt+P hands the focus to Start too";
    Type({VK_ESCAPE});
    EXPECT_TRUE(WaitFor([&] { return !Visible(run.main); })) << "Esc works after Stop";
    EXPECT_TRUE(run.program.Running());

    // Enter on Exit presses Exit: the one way Enter ends the program.
    BringBack(run);
    ASSERT_EQ(Focused(run, run.Button(idStart)), FocusOf(run.main)) << "where it was";
    Type({VK_TAB});
    ASSERT_EQ(Focused(run, run.Button(idExit)), FocusOf(run.main));
    Type({VK_RETURN});
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

// The user works in a window of their own; the control window comes up by its
// icon and goes again each way, before and during a show, in both methods.
// (Wine hands the foreground to its desktop when the Win key goes down, so
// Win+Space would not show where the user came from; on Windows the hot key
// leaves the foreground with the user's window.)
TEST(KeysTest, TheUsersWindowGetsTheFocusBackAndKeepsIt) {
    for (const char* method : {"0", "1"}) {
        SettingsKeyGuard key;
        WriteSettingsValue(REG_SZ, Settings({{"Method", method},
                                             {"Interval", "1"},
                                             {"Flash", "100"},
                                             {"Opacity", "255"},
                                             {"Position", "1"}}));
        Sandbox box;
        PutCategory(box, "a.tvm", "Afirmace\r\n");
        Running run(box);
        ASSERT_TRUE(run.main) << method;
        PostMessageW(run.main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); }));
        UserWindow user;
        ASSERT_TRUE(user.HasTheKeys()) << method;
        const auto front = [] { return base::WideToAnsi(ClassOf(GetForegroundWindow())); };
        // Each way before the show, Start, and each way again during the show.
        std::vector<HideWay> hides = HideWays(run);
        hides.push_back({"Start", [] { Chord({VK_MENU, 'S'}); }});
        for (HideWay h : HideWays(run)) {
            h.how += " during the show";
            hides.push_back(h);
        }
        bool showRuns = false;
        for (const auto& h : hides) {
            const std::string what = std::string("method ") + method + ", " + h.how;
            run.Tray(NIN_SELECT);
            ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == run.main; }, 5000)) << what;
            const size_t shown = run.Count(events::kShown, box);
            h.hide();
            ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); })) << what;
            showRuns = showRuns || h.how == "Start";
            if (showRuns) {
                // The next text comes (and a flash goes again), and the
                // user's window keeps the keys through it.
                EXPECT_TRUE(WaitFor([&] { return run.Count(events::kShown, box) > shown; }, 3000))
                    << what << box.LastEvents();
                if (std::string(method) == "0") {
                    EXPECT_TRUE(WaitFor(
                        [&] {
                            return run.Count(events::kHidden, box) >=
                                   run.Count(events::kShown, box);
                        },
                        3000))
                        << what;
                }
            }
            EXPECT_TRUE(WaitFor([&] { return user.HasTheKeys(); }, 3000))
                << what << ": in front now is " << front();
            const std::wstring typed = ui::WindowText(user.Edit()) + L"k";
            Type({'K'});
            EXPECT_TRUE(WaitFor([&] { return ui::WindowText(user.Edit()) == typed; }, 2000))
                << what << ": the keys reach the user's window, which holds \""
                << base::WideToAnsi(ui::WindowText(user.Edit())) << "\"; in front now is "
                << front();
        }
        EXPECT_EQ(run.Count(events::kShowStarted, box), 1u) << method;
        EXPECT_GE(run.Count(events::kShown, box), 2u) << method << ": the show ran meanwhile";
        run.program.LogOff();
        run.program.WaitExit();
    }
}

} // namespace
