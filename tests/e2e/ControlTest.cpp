// The control window, its notification icon and its hot key, driven as a user
// drives them: mouse clicks, keys, the icon's messages from the shell.
#include "ControlWindow.h"
#include "base/TestEvents.h"
#include "base/TextEncoding.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <string>

using namespace e2e;

namespace {

TEST(ControlTest, TheRoadOfOneRun) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "S\xEDla.tvm", "-\r\n-Jedna\r\n-Dva\r\n-T\xF8i\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    EXPECT_EQ(Caption(run.main).rfind(WordText(TWord::TitlePrefix) + L"1.5.0.0 ", 0), 0u)
        << "title with the version";

    // The list window, from the "Afirmace" page: the category and its three
    // affirmations checked by the mouse.
    HWND list = run.OpenList();
    ASSERT_TRUE(list);
    HWND affirmations = Control(list, idEntries), categories = Control(list, idCategories);
    ASSERT_TRUE(affirmations && categories);
    ClickCheckBox(categories, 0);
    for (int i = 0; i < 3; ++i)
        ClickCheckBox(affirmations, i);
    Click(Control(list, idClose));
    ASSERT_TRUE(WaitFor([&] { return !Visible(list); }));

    // One second between texts.
    run.ShowPage(kIntervalPage);
    Click(run.Spin(0));
    Type({VK_END, VK_BACK, '1'});
    EXPECT_EQ(Text(run.Spin(0)), L"1");

    Click(run.Button(idStart));
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); })) << "Start hides the window";
    run.program.Drain();
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kShown, box) >= 3; }, 8000));
    std::vector<std::string> shown;
    for (const std::string& e : box.Lifecycle())
        if (e.rfind(events::kShown, 0) == 0)
            shown.push_back(e.substr(e.find(' ', 6) + 1));
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Dva") << "the first flash shows the second text";
    EXPECT_EQ(shown[1], "T\xC5\x99i") << "shown in UTF-8";
    EXPECT_EQ(shown[2], "Jedna");

    // Back by the icon: Showing state.
    run.Tray(NIN_SELECT);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.main); }));
    EXPECT_FALSE(Enabled(run.Button(idStart)));
    EXPECT_TRUE(Enabled(run.Button(idStop)));
    EXPECT_FALSE(Enabled(run.Tabs())) << "the pages cannot be used";

    Click(run.Button(idStop));
    ASSERT_TRUE(WaitFor([&] { return Enabled(run.Button(idStart)); }));
    EXPECT_FALSE(Enabled(run.Button(idStop)));
    EXPECT_TRUE(Enabled(run.Tabs()));
    EXPECT_TRUE(Visible(run.main)) << "Stop leaves the window shown";
    const size_t afterStop = run.Count(events::kShown, box);
    Sleep(2500);
    EXPECT_EQ(run.Count(events::kShown, box), afterStop) << "no flash after Stop";

    Click(run.Button(idExit));
    ASSERT_EQ(run.program.WaitExit(), 0u);
    EXPECT_EQ(box.ReadFile(L"Afirmace\\S\u00EDla.tvm"), "Jedna\r\nDva\r\nT\xF8i\r\n");
    EXPECT_EQ(StoredEntry("Interval"), "1");

    // The categories are written before the settings.
    FILETIME fileWrite{}, keyWrite{};
    HANDLE f = CreateFileW(box.Path(L"Afirmace\\S\u00EDla.tvm").c_str(), GENERIC_READ,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    GetFileTime(f, nullptr, nullptr, &fileWrite);
    CloseHandle(f);
    HKEY k{};
    RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &k);
    RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, &keyWrite);
    RegCloseKey(k);
    EXPECT_LE(CompareFileTime(&fileWrite, &keyWrite), 0);
}

TEST(ControlTest, StartShowsThePermanentBannerWithItsTextAboveTheCursor) {
    SettingsKeyGuard key;
    WriteSettingsValue(REG_SZ, Settings({{"BannerFont.Color", "clRed"},
                                         {"BannerFont.Height", "-40"},
                                         {"BannerFont.Name", "'Tahoma'"},
                                         {"Method", "1"},
                                         {"Opacity", "255"}}));
    Sandbox box;
    PutCategory(box, "a.tvm", "MMMM WWWW\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    HWND banner = run.program.Find(L"TfmBanner");
    UserWindow user;
    Click(run.Button(idStart));
    ASSERT_TRUE(WaitFor([&] { return Visible(banner) && !Visible(run.main); }));
    MouseMoveTo(450, 500);
    // The banner follows the cursor at its next beat.
    WaitFor([&] { return WindowRect(banner).top > 400 && WindowRect(banner).top < 500; }, 5000);
    // Moved, and what it drew there on the screen.
    Settle();
    const RECT r = WindowRect(banner);
    EXPECT_GT(r.top, 400) << "just above the cursor";
    EXPECT_LT(r.top, 500);
    const ScreenShot shot(r);
    EXPECT_GT(shot.Count(r,
                         [](COLORREF c) {
                             return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
                         }),
              200)
        << "the letters";
    run.Tray(NIN_SELECT);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.main); }));
    // The banner stands above every window, the control window's buttons too.
    Press(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

TEST(ControlTest, StartWithNothingCheckedWarnsAndStaysIdle) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "-\r\nA\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    Click(run.Tabs()); // the window takes the keyboard
    Chord({VK_MENU, 'S'});
    HWND warning = run.program.WaitMessageBox();
    ASSERT_TRUE(warning);
    EXPECT_EQ(Caption(warning), WordText(TWord::WarningCaption));
    EXPECT_EQ(MessageBoxText(warning), WordText(TWord::NothingChosen));
    Press(GetDlgItem(warning, IDOK));
    ASSERT_TRUE(WaitFor([&] { return !Visible(warning); }));
    EXPECT_TRUE(Visible(run.main));
    EXPECT_TRUE(Enabled(run.Button(idStart)));
    EXPECT_FALSE(Enabled(run.Button(idStop)));
    EXPECT_TRUE(Enabled(run.Tabs()));
    EXPECT_EQ(run.Count(events::kShowStarted, box), 0u);
    Click(run.Tabs());
    Chord({VK_MENU, 'X'});
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

TEST(ControlTest, ARefusedTimerIsReportedAndTheStartGoesNoFurther) {
    for (const char* method : {"0", "1"}) {
        SettingsKeyGuard key;
        WriteSettingsValue(REG_SZ, Settings({{"Method", method}}));
        Sandbox box;
        PutCategory(box, "a.tvm", "A\r\n");
        box.WriteFile(L"fail-events.txt", "refuse SetTimer\r\n");
        Running run(box);
        ASSERT_TRUE(run.main) << method;
        Press(run.Button(idStart));
        HWND error = run.program.WaitMessageBox();
        ASSERT_TRUE(error) << method;
        EXPECT_EQ(MessageBoxText(error), L"Not enough timers available.") << method;
        Press(GetDlgItem(error, IDOK));
        ASSERT_TRUE(WaitFor([&] { return !Visible(error); }));
        EXPECT_TRUE(Visible(run.main)) << method << ": the window stays";
        EXPECT_TRUE(Enabled(run.Button(idStart))) << method;
        EXPECT_FALSE(Enabled(run.Button(idStop))) << method;
        EXPECT_TRUE(Enabled(run.Tabs())) << method;
        EXPECT_FALSE(Visible(run.program.Find(L"TfmBanner"))) << method << ": nothing shows";
        EXPECT_EQ(run.Count(events::kShown, box), 0u) << method;
        Click(run.Button(idExit));
        EXPECT_EQ(run.program.WaitExit(), 0u) << method;
    }
}

// A handler that fails at every tick shows one error box, not one per tick:
// the box's own loop goes on dispatching the ticks.
TEST(ControlTest, AnErrorAtEveryTickShowsOneBoxAtATime) {
    SettingsKeyGuard key;
    WriteSettingsValue(REG_SZ, Settings({{"Interval", "1"}}));
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\n");
    box.WriteFile(L"fail-events.txt", "first frame A\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    Press(run.Button(idStart));
    HWND error = run.program.WaitMessageBox();
    ASSERT_TRUE(error);
    EXPECT_EQ(MessageBoxText(error), L"Injected failure at first frame A.");
    // Three more ticks, each failing.
    ASSERT_TRUE(WaitFor([&] { return run.Count("first frame A", box) >= 4; }, 8000));
    run.program.Drain();
    auto boxes = [&] {
        int n = 0;
        for (HWND h : run.program.TopLevelWindows())
            n += ClassOf(h) == L"#32770" && Visible(h);
        return n;
    };
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(run.Count(events::kErrorBox, box), 1u);
    // Answered, the next failing tick shows the next box: the program runs on.
    Press(GetDlgItem(error, IDOK));
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kErrorBox, box) == 2; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return boxes() == 1; }, 3000));
    EXPECT_TRUE(run.program.Running());
    run.program.LogOff();
    run.program.WaitExit();
}

TEST(ControlTest, StoredSettingsReachTheControlsBoundedAndComeBackStored) {
    const struct {
        std::string stored;
        std::wstring interval, flash;
        int checkedPosition; // -1: none
        std::string interval2, flash2, position2, method2, select2, opacity2;
    } cases[] = {
        {Settings({{"Interval", "0"}, {"Flash", "500000"}, {"Position", "3"}, {"Method", "1"}}),
         L"1", L"300000", 2, "1", "300000", "2", "1", "0", "150"},
        {Settings({{"Interval", "1000"},
                   {"Flash", "5"},
                   {"Position", "-1"},
                   {"Select", "-4"},
                   {"Opacity", "999"}}),
         L"300", L"5", -1, "300", "5", "-1", "0", "-4", "999"},
    };
    const int positions[] = {idPositionAtCursor, idPositionCentre, idPositionStored};
    for (const auto& c : cases) {
        SettingsKeyGuard key;
        WriteSettingsValue(REG_SZ, c.stored);
        Sandbox box;
        Running run(box);
        ASSERT_TRUE(run.main);
        EXPECT_EQ(Text(run.Spin(0)), c.interval);
        EXPECT_EQ(Text(run.Spin(1)), c.flash);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Checked(Control(run.main, positions[i])), i == c.checkedPosition) << i;
        EXPECT_EQ(Enabled(run.Button(idSetPosition)), c.checkedPosition == 2);
        EXPECT_FALSE(Visible(run.program.Find(L"TfmBanner")))
            << "setting the slider does not show the banner";
        Click(run.Button(idExit));
        ASSERT_EQ(run.program.WaitExit(), 0u);
        EXPECT_EQ(StoredEntry("Interval"), c.interval2);
        EXPECT_EQ(StoredEntry("Flash"), c.flash2);
        EXPECT_EQ(StoredEntry("Position"), c.position2);
        EXPECT_EQ(StoredEntry("Method"), c.method2);
        EXPECT_EQ(StoredEntry("Select"), c.select2);
        EXPECT_EQ(StoredEntry("Opacity"), c.opacity2);
    }
}

TEST(ControlTest, ATypedValueIsStoredAsTypedUntilTheFieldIsLeft) {
    SettingsKeyGuard key;
    Sandbox box;
    {
        Running run(box);
        ASSERT_TRUE(run.main);
        run.ShowPage(kIntervalPage);
        Click(run.Spin(0));
        Type({VK_END, VK_BACK, '5', 'A', '0', VK_OEM_PERIOD, VK_SPACE, '0'});
        EXPECT_EQ(Text(run.Spin(0)), L"500") << "letters and blanks are not taken";
        // The menu keeps the focus in the field: the value goes out unbounded.
        ASSERT_TRUE(run.ExitFromTrayMenu({500, 300}));
        ASSERT_EQ(run.program.WaitExit(), 0u);
        EXPECT_EQ(run.menuCorner.x, 500);
        EXPECT_EQ(run.menuCorner.y, 300);
        EXPECT_EQ(StoredEntry("Interval"), "500");
    }
    {
        Running run(box);
        ASSERT_TRUE(run.main);
        EXPECT_EQ(Text(run.Spin(0)), L"300") << "bounded at the first activation";
        run.ShowPage(kIntervalPage);
        Click(run.Spin(0));
        Type({VK_END, VK_BACK, VK_BACK, VK_BACK, '5', '0', '0'});
        Click(run.Spin(1)); // leaving the interval field bounds it
        EXPECT_EQ(Text(run.Spin(0)), L"300");
        Type({VK_UP});
        EXPECT_EQ(Text(run.Spin(1)), L"30") << "the up key adds the step";
        Type({VK_END, VK_BACK, VK_BACK});
        EXPECT_EQ(Text(run.Spin(1)), L"") << "an empty field stays empty";
        ASSERT_TRUE(run.ExitFromTrayMenu());
        ASSERT_EQ(run.program.WaitExit(), 0u);
        EXPECT_EQ(StoredEntry("Interval"), "300");
        EXPECT_EQ(StoredEntry("Flash"), "1") << "no number reads as the lower bound";
    }
}

// A time typed over the one a field shows: Home, Shift+End, then the digits
// and the colon as keys.
void TypeTime(const char* time) {
    Type({VK_HOME});
    Chord({VK_SHIFT, VK_END});
    for (const char* c = time; *c; ++c) {
        if (*c == ':')
            Chord({VK_SHIFT, VK_OEM_1});
        else
            Type({static_cast<WORD>(*c)});
    }
}

// The working hours set on their page by the keyboard alone: Ctrl+Tab
// reaches the page, the access key or Space ticks, Tab walks each row from
// its day's tick through its times. A time typed wrong is told at its field and never
// stored, and a character no time has is refused as it is typed.
TEST(ControlTest, WorkingHoursAreSetByKeyboardAloneAndAWrongTimeIsRefused) {
    SettingsKeyGuard key;
    Sandbox box;
    Running run(box);
    ASSERT_TRUE(run.main);
    const auto field = [&](int day, int index) {
        return Control(run.main, idHoursTime + day * 4 + index);
    };
    for (int page = kPositionPage; page < kWhenPage; ++page)
        Chord({VK_CONTROL, VK_TAB});
    ASSERT_EQ(SendMessageW(run.Tabs(), TCM_GETCURSEL, 0, 0), kWhenPage);
    const HWND limited = run.Button(idHoursLimited);
    EXPECT_EQ(FocusOf(run.main), limited) << "the page's first control";
    EXPECT_FALSE(Enabled(run.Button(idHoursDay))) << "always: the rows rest";
    Chord({VK_MENU, 'J'}); // its access key
    EXPECT_TRUE(Checked(limited));
    EXPECT_EQ(FocusOf(run.main), limited);
    EXPECT_EQ(Text(field(0, 0)), L"8:00") << "a working week offered";
    Type({VK_TAB});
    EXPECT_EQ(FocusOf(run.main), run.Button(idHoursDay)) << "Monday's tick";
    Type({VK_TAB});
    EXPECT_EQ(FocusOf(run.main), field(0, 0));
    TypeTime("7:30");
    Type({VK_TAB});
    TypeTime("12:00");
    Type({VK_TAB});
    TypeTime("13:00");
    Type({VK_TAB});
    TypeTime("16:30");
    EXPECT_EQ(Text(field(0, 0)) + Text(field(0, 1)) + Text(field(0, 2)) + Text(field(0, 3)),
              L"7:3012:0013:0016:30");
    Type({VK_TAB});
    EXPECT_EQ(FocusOf(run.main), run.Button(idHoursDay + 1)) << "Tuesday's tick";
    Type({VK_SPACE});
    EXPECT_FALSE(Enabled(field(1, 0))) << "a day off rests";
    Type({VK_TAB});
    EXPECT_EQ(FocusOf(run.main), run.Button(idHoursDay + 2)) << "past Tuesday's times";
    Type({VK_TAB});
    const std::size_t refusedBefore = run.Count(events::kTimeRefused, box);
    TypeTime("7:77");
    Type({VK_TAB});
    EXPECT_TRUE(WaitFor([&] { return run.Count(events::kTimeRefused, box) > refusedBefore; }))
        << "told as the field is left";
    const std::string told = events::kTimeRefused + std::to_string(idHoursTime + 2 * 4) + " " +
                             Word(TWord::HoursNotATime);
    const auto events = box.Lifecycle();
    EXPECT_NE(std::find(events.begin(), events.end(), told), events.end()) << told;
    EXPECT_EQ(FocusOf(run.main), field(2, 1));
    Type({'X'});
    EXPECT_EQ(Text(field(2, 1)), L"17:00") << "no letter in a time";
    EXPECT_EQ(run.Count(events::kTimeRefused, box), refusedBefore + 2) << "told at once";
    ASSERT_TRUE(run.ExitFromTrayMenu());
    ASSERT_EQ(run.program.WaitExit(), 0u);
    EXPECT_EQ(StoredEntry("Hours"), "'po 7:30-12:00 13:00-16:30, st-p'#225' 8:00-17:00'")
        << "the last hours that could be read";
}

TEST(ControlTest, ArrowsPasteAndTwentyDigits) {
    SettingsKeyGuard key;
    WriteSettingsValue(REG_SZ, Settings({{"Flash", "299995"}}));
    Sandbox box;
    Running run(box);
    ASSERT_TRUE(run.main);
    run.ShowPage(kIntervalPage);
    HWND flash = run.Spin(1);
    EXPECT_EQ(Text(flash), L"299995");
    // The arrow buttons inside the field's right edge.
    RECT r;
    GetClientRect(flash, &r);
    ClickAt(flash, {r.right - 7, r.bottom / 4});
    EXPECT_EQ(Text(flash), L"300000") << "a step past the bound stops at it";
    ClickAt(flash, {r.right - 7, r.bottom * 3 / 4});
    EXPECT_EQ(Text(flash), L"299990");

    // Pasted text comes in as it is, and reads as the lower bound.
    const std::wstring pasted = L"abc";
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
        memcpy(GlobalLock(mem), pasted.c_str(), (pasted.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(mem);
        SetClipboardData(CF_UNICODETEXT, mem);
        CloseClipboard();
    }
    Click(run.Spin(0));
    Type({VK_END, VK_BACK});
    Chord({VK_CONTROL, 'V'});
    EXPECT_EQ(Text(run.Spin(0)), L"abc");
    Type({VK_UP});
    EXPECT_EQ(Text(run.Spin(0)), L"2") << "abc reads as 1, one step up";
    Type({VK_END, VK_BACK, '1', '2', '3', '4', '5', '6', '7', '8', '9',
          '0',    '1',     '2', '3', '4', '5', '6', '7', '8', '9', '0'});
    EXPECT_EQ(Text(run.Spin(0)), L"12345678901234567890");
    Click(flash);
    EXPECT_EQ(Text(run.Spin(0)), L"12345678901234567890") << "reads as 1, which is in range";
    Click(run.Button(idExit));
    ASSERT_EQ(run.program.WaitExit(), 0u);
    EXPECT_EQ(StoredEntry("Interval"), "1");
    EXPECT_EQ(StoredEntry("Flash"), "299990");
}

TEST(ControlTest, PagesWriteTheirChoices) {
    SettingsKeyGuard key;
    Sandbox box;
    Running run(box);
    ASSERT_TRUE(run.main);
    HWND setPosition = run.Button(idSetPosition);
    EXPECT_FALSE(Enabled(setPosition));
    Click(Control(run.main, idPositionStored));
    EXPECT_TRUE(Enabled(setPosition));
    Click(Control(run.main, idPositionCentre));
    EXPECT_FALSE(Enabled(setPosition));
    Click(Control(run.main, idPositionStored));
    Click(setPosition);
    HWND banner = run.program.Find(L"TfmBanner");
    ASSERT_TRUE(WaitFor([&] { return Visible(banner); })) << "hand placement opens";
    Press(Control(banner, idBannerOk));
    ASSERT_TRUE(WaitFor([&] { return !Visible(banner); }));

    run.ShowPage(kListPage);
    Click(Control(run.main, idSelectRandom));
    run.ShowPage(kMethodPage);
    Click(Control(run.main, idMethodPermanent));

    // The slider shows the banner at once at its new opacity.
    HWND slider = Control(run.main, idOpacity);
    Click(slider);
    ASSERT_TRUE(WaitFor([&] { return Visible(banner); }));
    const BYTE clicked = Layered(banner).alpha;
    Type({VK_RIGHT});
    EXPECT_EQ(Layered(banner).alpha, clicked + 1);
    Click(run.Button(idExit));
    ASSERT_EQ(run.program.WaitExit(), 0u);
    EXPECT_EQ(StoredEntry("Position"), "2");
    EXPECT_EQ(StoredEntry("Select"), "1");
    EXPECT_EQ(StoredEntry("Method"), "1");
    EXPECT_EQ(StoredEntry("Opacity"), std::to_string(clicked + 1));
}

TEST(ControlTest, HidingKeepsTheShowAndTheSetUpRunsOnce) {
    SettingsKeyGuard key;
    WriteSettingsValue(REG_SZ, Settings({{"Interval", "1"}}));
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\nB\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    run.ShowPage(kIntervalPage);
    Click(run.Spin(0));
    Type({VK_END, VK_BACK, '2'});
    Click(run.Button(idStart));
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); }));
    // The hide's focus events taken before the window comes back.
    run.program.Drain();

    for (const HideWay& h : HideWays(run)) {
        run.Tray(NIN_SELECT);
        ASSERT_TRUE(WaitFor([&] { return Visible(run.main); })) << h.how;
        WaitFor([&] { return GetForegroundWindow() == run.main; }, 2000);
        run.program.Drain();
        h.hide();
        EXPECT_TRUE(WaitFor([&] { return !Visible(run.main); })) << h.how;
        EXPECT_TRUE(run.program.Running()) << h.how;
    }
    const size_t before = run.Count(events::kShown, box);
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kShown, box) > before; }, 5000))
        << "the show goes on";
    run.Tray(NIN_SELECT);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.main); }));
    EXPECT_EQ(Text(run.Spin(0)), L"2") << "what the user left stays";
    // While the show runs, clicks on the pages and on Start change nothing.
    for (HWND h : {run.Tabs(), run.Spin(0), run.Button(idStart)})
        Click(h);
    Type({'9'});
    EXPECT_EQ(Text(run.Spin(0)), L"2");
    EXPECT_EQ(run.Count(events::kShowStarted, box), 1u);
    EXPECT_TRUE(Visible(run.main));
    EXPECT_EQ(run.Count(events::kMainFirstActivate, box), 1u);

    // Exit while the show runs: the banner goes with the program.
    ASSERT_TRUE(run.ExitFromTrayMenu());
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

// The record is the Unicode one of the fourth version, and its tip names the
// key that works, whatever the program is called and whichever keys another
// program holds; a title too long gives way to the key's note.
TEST(ControlTest, TheIconRecordAndItsTipNameTheKeyThatWorks) {
    const std::string space = Word(TWord::TrayKeyWinSpace);
    const std::string altSpace = Word(TWord::TrayKeyWinAltSpace);
    const std::string none = Word(TWord::TrayKeyNone);
    const struct {
        std::wstring exe;
        std::vector<std::pair<UINT, UINT>> taken; // keys another program holds
        std::string tip;
    } cases[] = {
        {L"Tavimor.exe", {}, "Tavimor (" + space + ")"},
        {L"DEMO.APP.EXE", {{MOD_WIN, VK_SPACE}}, "Demo (" + altSpace + ")"},
        {L"\u03A9mega.exe",
         {{MOD_WIN, VK_SPACE}, {MOD_WIN | MOD_ALT, VK_SPACE}},
         "\xCE\xA9mega (" + none + ")"},
        {L"q" + std::wstring(129, L'X') + L".exe",
         {},
         "q" + std::string(127 - 16, 'x') + " (" + space + ")"},
    };
    for (const auto& c : cases) {
        const std::string which = WideToWtf8(c.exe);
        int hotKeyId = 7;
        for (const auto& [modifiers, key] : c.taken)
            ASSERT_TRUE(RegisterHotKey(nullptr, hotKeyId++, modifiers, key)) << which;
        SettingsKeyGuard settings;
        Sandbox box;
        Running run(box, c.exe);
        ASSERT_TRUE(run.main) << which;
        if (c.taken.size() == 2) {
            // The box that no key could be had; the tip says it as well.
            HWND message = run.program.WaitMessageBox();
            ASSERT_TRUE(message) << which;
            Press(GetDlgItem(message, IDOK));
            ASSERT_TRUE(WaitFor([&] { return !Visible(message); })) << which;
        }
        EXPECT_EQ(run.Count(events::kTrayIconRecord + std::to_string(sizeof(NOTIFYICONDATAW)) +
                                " flags 135 message 1025 id 0 version 4 tip " + c.tip,
                            box),
                  1u)
            << which;
        for (int id = 7; id < hotKeyId; ++id)
            UnregisterHotKey(nullptr, id);
        // The icon is there: the shell knows it under the window and id 0.
        NOTIFYICONDATAW probe{};
        probe.cbSize = sizeof probe;
        probe.hWnd = run.main;
        probe.uID = 0;
        EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &probe)) << which;
        ASSERT_TRUE(run.ExitFromTrayMenu()) << which;
        EXPECT_EQ(run.program.WaitExit(), 0u) << which;
        EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &probe)) << "the icon is gone: " << which;
    }
}

// A keyboard user reaches everything from the icon: Enter or Space on it (a
// selection by keyboard), a click, and its menu opened by the menu key,
// whose default first item shows the window and whose second ends the program.
TEST(ControlTest, TheIconAndItsMenuWorkByKeyboard) {
    SettingsKeyGuard key;
    Sandbox box;
    Running run(box);
    ASSERT_TRUE(run.main);
    const auto hide = [&] {
        PostMessageW(run.main, WM_CLOSE, 0, 0);
        const bool hidden = WaitFor([&] { return !Visible(run.main); });
        Settle();
        return hidden;
    };
    // Messages that are not a selection or a menu leave the window hidden.
    ASSERT_TRUE(hide());
    const UINT others[] = {WM_MOUSEMOVE,   WM_LBUTTONDOWN, WM_LBUTTONUP,  WM_LBUTTONDBLCLK,
                           WM_RBUTTONDOWN, WM_RBUTTONUP,   NIN_POPUPOPEN, NIN_POPUPCLOSE};
    for (UINT m : others)
        run.Tray(m);
    run.program.Drain();
    EXPECT_FALSE(Visible(run.main));
    for (const UINT select : {UINT{NIN_KEYSELECT}, UINT{NIN_SELECT}}) {
        run.Tray(select);
        EXPECT_TRUE(WaitFor([&] { return Visible(run.main); })) << select;
        EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == run.main; }, 3000)) << select;
        ASSERT_TRUE(hide());
    }
    // The menu opens at the icon's point; Down reaches its first item.
    const auto openMenu = [&](POINT at) -> HWND {
        for (int attempt = 0; attempt < 3; ++attempt) {
            run.Tray(WM_CONTEXTMENU, at);
            HWND menu = run.program.WaitExists(L"#32768", 5000);
            if (menu && WaitFor([&] { return Visible(menu); }, 5000))
                return menu;
        }
        return nullptr;
    };
    // The keys go to the menu's own loop, in the program's queue: under Wine
    // a window that is hidden does not get the X focus that Windows gives
    // the foreground window the program asked for before the menu opened.
    const auto press = [&](HWND menu, std::initializer_list<WPARAM> keys) {
        for (const WPARAM k : keys) {
            PostMessageW(menu, WM_KEYDOWN, k, 1);
            PostMessageW(menu, WM_KEYUP, k, 0xC0000001);
        }
    };
    HWND menu = openMenu({400, 250});
    ASSERT_TRUE(menu);
    const RECT r = WindowRect(menu);
    EXPECT_EQ(r.left, 400);
    EXPECT_EQ(r.top, 250);
    press(menu, {VK_DOWN, VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return Visible(run.main); })) << "Zobrazit shows the window";
    EXPECT_TRUE(run.program.Running());
    ASSERT_TRUE(hide());
    menu = openMenu({300, 200});
    ASSERT_TRUE(menu);
    // Up from no selection goes round to the last item, Exit.
    press(menu, {VK_UP, VK_RETURN});
    EXPECT_EQ(run.program.WaitExit(), 0u) << "Exit ends the program";
    EXPECT_FALSE(Visible(run.main));
}

TEST(ControlTest, BothHotKeysTakenByAnotherProgramAreToldOnce) {
    SettingsKeyGuard key;
    WriteSettingsValue(REG_SZ, Settings({{"Interval", "9"}}));
    ASSERT_TRUE(RegisterHotKey(nullptr, 7, MOD_WIN, VK_SPACE));
    ASSERT_TRUE(RegisterHotKey(nullptr, 8, MOD_WIN | MOD_ALT, VK_SPACE));
    Sandbox box;
    Running run(box);
    ASSERT_TRUE(run.main);
    HWND message = run.program.WaitMessageBox();
    ASSERT_TRUE(message);
    EXPECT_EQ(Caption(message), L"Tavimor");
    EXPECT_EQ(MessageBoxText(message),
              base::Utf8ToWide(Format(TWord::HotKeyTaken, {"WIN+SPACE"}) + "\n" +
                               Format(TWord::HotKeyTaken, {"WIN+ALT+SPACE"})));
    for (HWND s : Children(message, L"Static"))
        if ((GetWindowLongPtrW(s, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            EXPECT_EQ(SendMessageW(s, STM_GETICON, 0, 0), 0) << "no icon";
        }
    Press(GetDlgItem(message, IDOK));
    ASSERT_TRUE(WaitFor([&] { return !Visible(message); }));
    EXPECT_EQ(Caption(run.main).rfind(WordText(TWord::TitlePrefix) + L"1.5.0.0", 0), 0u);
    EXPECT_EQ(Text(run.Spin(0)), L"9") << "the settings still reach the window";

    // The icon still brings the window back, and nothing asks again.
    PostMessageW(run.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); }));
    Settle();
    run.Tray(NIN_SELECT);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.main); }));
    run.program.Drain();
    HWND again = run.program.Find(L"#32770");
    EXPECT_FALSE(again && Visible(again));
    EXPECT_EQ(run.Count(events::kMainFirstActivate, box), 1u);
    EXPECT_EQ(run.Count(events::kHotKey, box), 0u);
    UnregisterHotKey(nullptr, 7);
    UnregisterHotKey(nullptr, 8);
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

// As on Windows 10 and 11, where the system keeps Win+Space for the input
// language: no box, and Win+Alt+Space does what Win+Space would.
TEST(ControlTest, WinAltSpaceStandsInWhereWinSpaceIsTaken) {
    SettingsKeyGuard key;
    ASSERT_TRUE(RegisterHotKey(nullptr, 7, MOD_WIN, VK_SPACE));
    Sandbox box;
    Running run(box);
    ASSERT_TRUE(run.main);
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kHotKey, box) == 1; }, 5000));
    EXPECT_EQ(run.Count("hot key WIN+ALT+SPACE", box), 1u);
    HWND box1 = run.program.Find(L"#32770");
    EXPECT_FALSE(box1 && Visible(box1)) << "no box";
    EXPECT_FALSE(RegisterHotKey(nullptr, 9, MOD_WIN | MOD_ALT, VK_SPACE)) << "held by the program";
    EXPECT_EQ(
        run.Count("tray tip Tavimor (" + std::string(Word(TWord::TrayKeyWinAltSpace)) + ")", box),
        1u)
        << "the icon's tip tells which key works";

    PostMessageW(run.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); }));
    UserWindow user;
    Chord({VK_LWIN, VK_MENU, VK_SPACE});
    EXPECT_TRUE(WaitFor([&] { return Visible(run.main); }, 5000));
    UnregisterHotKey(nullptr, 7);
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
    EXPECT_TRUE(RegisterHotKey(nullptr, 9, MOD_WIN | MOD_ALT, VK_SPACE)) << "released at the end";
    UnregisterHotKey(nullptr, 9);
}

TEST(ControlTest, WinSpaceBringsTheWindowBackFromAnotherProgram) {
    SettingsKeyGuard key;
    Sandbox box;
    Running run(box);
    ASSERT_TRUE(run.main);
    PostMessageW(run.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); }));
    UserWindow user;
    ASSERT_EQ(GetForegroundWindow(), user.Handle());
    Chord({VK_LWIN, VK_SPACE});
    EXPECT_TRUE(WaitFor([&] { return Visible(run.main); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == run.main; }, 3000));
    EXPECT_FALSE(RegisterHotKey(nullptr, 9, MOD_WIN, VK_SPACE)) << "held by the program";
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
    EXPECT_TRUE(RegisterHotKey(nullptr, 9, MOD_WIN, VK_SPACE)) << "released at the end";
    UnregisterHotKey(nullptr, 9);
}

TEST(ControlTest, TheFontChosenInTheDialogReachesTheBannerAtTheNextStart) {
    SettingsKeyGuard key;
    // The first text comes after a second, not after the usual four.
    WriteSettingsValue(REG_SZ, Settings({{"Interval", "1"}}));
    Sandbox box;
    PutCategory(box, "a.tvm", "Afirmace");
    Running run(box);
    ASSERT_TRUE(run.main);
    run.ShowPage(kFontPage);
    Click(run.Button(idChangeFont));
    HWND dialog = run.program.WaitMessageBox();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), run.main);
    // It opens on the font of the moment (the face list is cmb1).
    HWND faces = GetDlgItem(dialog, 0x0470);
    wchar_t face[64] = L"";
    const LRESULT at = SendMessageW(faces, CB_GETCURSEL, 0, 0);
    ASSERT_NE(at, CB_ERR);
    SendMessageW(faces, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(face));
    EXPECT_STREQ(face, L"MS Sans Serif");
    // 10 points, the larger of the face's two sizes, picked from the size
    // list (cmb3), then OK.
    HWND sizes = GetDlgItem(dialog, 0x0472);
    ASSERT_NE(SendMessageW(sizes, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(L"10")),
              CB_ERR);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0x0472, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(sizes));
    Press(GetDlgItem(dialog, IDOK));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !Visible(dialog); }));

    Click(run.Button(idStart));
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kShown, box) >= 1; }));
    run.Tray(NIN_SELECT);
    ASSERT_TRUE(WaitFor([&] { return Visible(run.main); }));
    Click(run.Button(idExit));
    ASSERT_EQ(run.program.WaitExit(), 0u);
    EXPECT_EQ(StoredEntry("BannerFont.Height"), "-13");
}

TEST(ControlTest, ExitFromTheIconWhileAModalWindowIsOpen) {
    const struct {
        const char* what;
        Page page;
        int button;
        const wchar_t* windowClass;
    } cases[] = {
        {"list window", kListPage, idChooseList, L"TfmAffirmations"},
        {"font dialog", kFontPage, idChangeFont, L"#32770"},
    };
    for (const auto& c : cases) {
        SettingsKeyGuard key;
        Sandbox box;
        PutCategory(box, "a.tvm", "A");
        Running run(box);
        ASSERT_TRUE(run.main) << c.what;
        run.ShowPage(c.page);
        ASSERT_TRUE(WaitFor([&] { return Visible(run.Button(c.button)); })) << c.what;
        Click(run.Button(c.button));
        const HWND modal = run.program.WaitVisible(c.windowClass);
        ASSERT_TRUE(modal) << c.what;
        // Active first: the X server's word on the new window's focus, coming
        // after the menu opened, would make Wine cancel the menu.
        WaitFor([&] { return GetForegroundWindow() == modal; }, 5000);
        Settle();
        // A click that Wine gave to a menu it was cancelling is lost; the user
        // would pick Exit again.
        DWORD code = STILL_ACTIVE;
        for (int attempt = 0; attempt < 3 && code == STILL_ACTIVE; ++attempt) {
            // A program already on its way out opens no menu any more.
            const bool picked = run.ExitFromTrayMenu();
            ASSERT_TRUE(picked || attempt > 0) << c.what;
            code = run.program.WaitExit(attempt == 2 ? 15000 : 5000);
        }
        EXPECT_EQ(code, 0u) << c.what;
        EXPECT_EQ(run.Count(events::kListDestroyed, box), 1u) << c.what << ": categories saved";
        EXPECT_EQ(box.ReadFile(L"Afirmace\\a.tvm"), "A") << c.what << ": unchanged, not written";
        EXPECT_EQ(StoredEntry("Interval"), "4") << c.what << ": settings written";
    }
}

} // namespace
