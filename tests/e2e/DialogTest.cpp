// The conventions of a Windows dialog in the program's three windows: a
// focused control whenever a window comes up, pages turned by Ctrl+Tab, the
// tab order the eye reads, the waiting window in front, boxes above them all.
#include "ControlWindow.h"
#include "base/TestHooks.h"

#include <gtest/gtest.h>

#include <span>

using namespace e2e;

namespace {

HWND WaitFocus(HWND window, HWND expected) {
    WaitFor([&] { return FocusOf(window) == expected; }, 8000);
    return FocusOf(window);
}

// The ways a user brings the program's window back.
struct WayBack {
    const char* how;
    std::function<void()> bring;
};
std::vector<WayBack> WaysBack(const Running& run, const Sandbox& box) {
    return {
        {"icon", [&run] { run.Tray(NIN_SELECT); }},
        {"Win+Space",
         [] {
             Chord({VK_LWIN, VK_SPACE});
         }},
        {"second start",
         [&box] {
             Program second(box.Path(L"Tavimor.exe"));
             second.WaitExit();
         }},
    };
}

// Hidden, and every event of the hide handled: a focus lost at the X server
// that the program took only after the window came back would take the
// activation from it again.
void Hide(const Running& run) {
    PostMessageW(run.main, WM_CLOSE, 0, 0);
    WaitFor([&] { return !Visible(run.main); });
    Settle();
}

TEST(DialogTest, AControlHasTheFocusWheneverTheControlWindowComesUp) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    // The first time: the first control of the page shown ("Pozice").
    HWND first = Control(run.main, idPositionAtCursor);
    EXPECT_EQ(WaitFocus(run.main, first), first) << "at start";

    // Afterwards the control that had it, whichever way the window comes back.
    run.ShowPage(kIntervalPage);
    Click(run.Spin(1));
    ASSERT_EQ(WaitFocus(run.main, run.Spin(1)), run.Spin(1));
    const std::vector<WayBack> ways = WaysBack(run, box);
    for (const auto& way : ways) {
        Hide(run);
        way.bring();
        ASSERT_TRUE(WaitFor([&] { return Visible(run.main); }, 5000)) << way.how;
        EXPECT_EQ(WaitFocus(run.main, run.Spin(1)), run.Spin(1)) << way.how;
    }

    // A modal window closed: the focus is back on the button that opened it.
    run.ShowPage(kListPage);
    HWND listButton = run.Button(idChooseList);
    Click(listButton);
    HWND list = run.program.WaitVisible(L"TfmAffirmations");
    ASSERT_TRUE(list);
    HWND categories = Control(list, idCategories);
    EXPECT_EQ(WaitFocus(list, categories), categories) << "the list window opens on it";
    Type({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return !Visible(list); }));
    EXPECT_EQ(WaitFocus(run.main, listButton), listButton) << "after the list window";
    run.ShowPage(kFontPage);
    HWND fontButton = run.Button(idChangeFont);
    Click(fontButton);
    // The first font dialog of a run loads its library and reads every face
    // of the system: on a loaded machine that takes many seconds. The wait
    // ends as soon as it is there.
    HWND dialog = run.program.WaitMessageBox(60000);
    ASSERT_TRUE(dialog) << box.LastEvents();
    Press(GetDlgItem(dialog, IDCANCEL));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !Visible(dialog); }));
    EXPECT_EQ(WaitFocus(run.main, fontButton), fontButton) << "after the font dialog";
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

TEST(DialogTest, CtrlTabTurnsThePagesAndTabFollowsTheEye) {
    SettingsKeyGuard key;
    WriteSettingsValue(REG_SZ, Settings({{"Position", "2"}}));
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    const auto page = [&] { return SendMessageW(run.Tabs(), TCM_GETCURSEL, 0, 0); };
    ASSERT_EQ(page(), kPositionPage);
    // From a page's control: the focus goes to the new page's first control.
    Chord({VK_CONTROL, VK_TAB});
    EXPECT_TRUE(WaitFor([&] { return page() == kIntervalPage; }, 2000));
    EXPECT_EQ(WaitFocus(run.main, run.Spin(0)), run.Spin(0));
    Chord({VK_CONTROL, VK_SHIFT, VK_TAB});
    EXPECT_TRUE(WaitFor([&] { return page() == kPositionPage; }, 2000));
    // From the tabs (a click on one leaves the focus there): the focus stays
    // on them, and the pages go round.
    run.ShowPage(kFontPage);
    ASSERT_EQ(WaitFocus(run.main, run.Tabs()), run.Tabs());
    for (const Page expected :
         {kPositionPage, kIntervalPage, kListPage, kMethodPage, kWhenPage, kFontPage}) {
        Chord({VK_CONTROL, VK_NEXT});
        EXPECT_TRUE(WaitFor([&] { return page() == expected; }, 2000)) << expected;
        EXPECT_EQ(FocusOf(run.main), run.Tabs()) << expected;
    }
    Chord({VK_CONTROL, VK_PRIOR});
    EXPECT_TRUE(WaitFor([&] { return page() == kWhenPage; }, 2000));

    // The tab order on "Pozice" reads from the top: the tabs, the group, the
    // button below it, then Start and Exit (Stop is greyed).
    Chord({VK_CONTROL, VK_NEXT});
    Chord({VK_CONTROL, VK_NEXT});
    ASSERT_TRUE(WaitFor([&] { return page() == kPositionPage; }, 2000));
    const HWND order[] = {Control(run.main, idPositionStored), run.Button(idSetPosition),
                          run.Button(idStart), run.Button(idExit), run.Tabs()};
    for (HWND expected : order) {
        Type({VK_TAB});
        EXPECT_EQ(WaitFocus(run.main, expected), expected) << base::WideToAnsi(Caption(expected));
    }
    for (auto it = std::rbegin(order) + 1; it != std::rend(order); ++it) {
        Chord({VK_SHIFT, VK_TAB});
        EXPECT_EQ(WaitFocus(run.main, *it), *it) << "back: " << base::WideToAnsi(Caption(*it));
    }

    // The list window reads from the top too: the categories and their
    // buttons, the affirmations, the buttons below them left to right (those
    // for a selected affirmation greyed while none is).
    HWND list = run.OpenList();
    ASSERT_TRUE(list);
    const HWND listOrder[] = {Control(list, idCategories),     Control(list, idAddCategory),
                              Control(list, idRemoveCategory), Control(list, idOpenFolder),
                              Control(list, idEntries),        Control(list, idAddEntry),
                              Control(list, idClose)};
    ASSERT_EQ(WaitFocus(list, listOrder[0]), listOrder[0]);
    for (const HWND expected : std::span(listOrder).subspan(1)) {
        Type({VK_TAB});
        EXPECT_EQ(WaitFocus(list, expected), expected) << base::WideToAnsi(Caption(expected));
    }
    Chord({VK_SHIFT, VK_TAB});
    EXPECT_EQ(WaitFocus(list, listOrder[5]), listOrder[5]);
    Type({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return !Visible(list); }));
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

// A screen reader names a field or a list by the label just before it in the
// window order; a label's own place (under the other controls, where it is
// made) would leave the field without a name.
TEST(DialogTest, EveryFieldAndListFollowsItsLabel) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    const std::pair<int, int> fields[] = {{idIntervalLabel, idInterval},
                                          {idFlashLabel, idFlash},
                                          {idAwayLabel, idAway},
                                          {idOpacityLabel, idOpacity}};
    for (const auto& [label, field] : fields) {
        ASSERT_TRUE(Control(run.main, field)) << field;
        EXPECT_EQ(GetWindow(Control(run.main, field), GW_HWNDPREV), Control(run.main, label))
            << base::WideToAnsi(Caption(Control(run.main, label)));
    }
    const HWND list = run.OpenList();
    ASSERT_TRUE(list);
    for (const auto& [label, field] :
         {std::pair{idCategoriesLabel, idCategories}, std::pair{idEntriesLabel, idEntries}})
        EXPECT_EQ(GetWindow(Control(list, field), GW_HWNDPREV), Control(list, label))
            << base::WideToAnsi(Caption(Control(list, label)));
    Type({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return !Visible(list); }));
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

// The icon, Win+Space and a second start while the list window is open bring
// the list window forward, never the control window that waits under it.
TEST(DialogTest, TheListWindowIsNeverBuried) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    HWND list = run.OpenList();
    ASSERT_TRUE(list);
    const std::vector<WayBack> ways = WaysBack(run, box);
    for (const auto& way : ways) {
        UserWindow user;
        way.bring();
        EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == list; }, 5000)) << way.how;
        EXPECT_NE(GetForegroundWindow(), run.main) << way.how;
        EXPECT_FALSE(Enabled(run.main)) << way.how << ": still waiting for the list";
        EXPECT_TRUE(WaitFor([&] { return IsChild(list, FocusOf(list)) != FALSE; }, 3000))
            << way.how << ": keys work there";
    }
    Type({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return !Visible(list); }));
    EXPECT_TRUE(Enabled(run.main));
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

TEST(DialogTest, HandPlacementsOkIsFocusedAndSolid) {
    SettingsKeyGuard key;
    WriteSettingsValue(REG_SZ, Settings({{"Position", "2"}}));
    Sandbox box;
    Running run(box);
    ASSERT_TRUE(run.main);
    HWND banner = run.program.Find(L"TfmBanner");
    // Over the user's green window, so that a see-through pixel shows green.
    UserWindow user({200, 150, 900, 600});
    for (const WORD key : {VK_RETURN, VK_SPACE, VK_ESCAPE}) {
        SetForegroundWindow(run.main);
        WaitFor([&] { return GetForegroundWindow() == run.main; }, 2000);
        run.ShowPage(kPositionPage);
        Click(run.Button(idSetPosition));
        ASSERT_TRUE(WaitFor([&] { return Visible(banner); })) << key;
        HWND ok = Control(banner, idBannerOk);
        ASSERT_EQ(WaitFocus(banner, ok), ok) << key;
        // Drawn once it stands still.
        RECT r = WindowRect(ok);
        std::vector<COLORREF> previous;
        WaitFor([&] {
            const ScreenShot now(r);
            const bool still = now.Pixels() == previous;
            previous = now.Pixels();
            return still;
        });
        const ScreenShot shot(r);
        EXPECT_EQ(shot.Count(r, [](COLORREF c) { return c == RGB(0, 160, 0); }), 0)
            << key << ": the button's face, caption and frame are solid";
        Type({key});
        EXPECT_TRUE(WaitFor([&] { return !Visible(banner); }, 3000)) << key << " ends placement";
    }
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

// A box stands above the always-on-top control window, and the window waits
// under it: nothing of the program takes input while the box is up.
TEST(DialogTest, ABoxStandsAboveTheProgramsWindows) {
    SettingsKeyGuard key;
    Sandbox box; // no category: Start warns that nothing is chosen
    Running run(box);
    ASSERT_TRUE(run.main);
    Click(run.Button(idStart));
    HWND warning = run.program.WaitMessageBox();
    ASSERT_TRUE(warning);
    EXPECT_TRUE(GetWindowLongPtrW(warning, GWL_EXSTYLE) & WS_EX_TOPMOST) << "above topmost ones";
    EXPECT_EQ(GetWindow(warning, GW_OWNER), run.main);
    EXPECT_FALSE(Enabled(run.main));
    for (HWND w : run.program.TopLevelWindows()) {
        if (w != warning && Visible(w)) {
            EXPECT_FALSE(Enabled(w)) << base::WideToAnsi(ClassOf(w));
        }
    }
    Type({VK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(warning) || !Visible(warning); }));
    EXPECT_TRUE(Enabled(run.main));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == run.main; }, 3000));
    EXPECT_EQ(WaitFocus(run.main, run.Button(idStart)), run.Button(idStart));
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

} // namespace

namespace {
// The focus lands on the placement that is stored, whichever it is, so a
// Space changes nothing the user did not point at.
TEST(DialogTest, TheFocusIsOnTheStoredPlacement) {
    const int radios[] = {idPositionAtCursor, idPositionCentre, idPositionStored};
    for (int stored = 0; stored < 3; ++stored) {
        SettingsKeyGuard key;
        WriteSettingsValue(REG_SZ, Settings({{"Position", std::to_string(stored)}}));
        Sandbox box;
        Running run(box);
        ASSERT_TRUE(run.main) << stored;
        const HWND ticked = run.Button(radios[stored]);
        ASSERT_TRUE(ticked) << stored;
        EXPECT_EQ(WaitFocus(run.main, ticked), ticked) << stored;
        EXPECT_TRUE(Checked(ticked)) << stored;
        Type({VK_SPACE});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Checked(run.Button(radios[i])), i == stored) << stored << " after Space";
        Click(run.Button(idExit));
        EXPECT_EQ(run.program.WaitExit(), 0u) << stored;
        EXPECT_EQ(StoredEntry("Position"), std::to_string(stored));
    }
}
} // namespace
