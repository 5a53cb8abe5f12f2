// A program that runs all day: reachable by its icon whatever the taskbar does,
// nothing the user confirmed lost to a killed process, files written only when
// they change, and one copy per executable.
#include "ControlWindow.h"
#include "base/TestEvents.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>

using namespace e2e;

namespace {

NOTIFYICONDATAW IconOf(HWND main) {
    NOTIFYICONDATAW probe{};
    probe.cbSize = sizeof probe;
    probe.hWnd = main;
    probe.uID = 0;
    return probe;
}

bool IconPresent(HWND main) {
    NOTIFYICONDATAW probe = IconOf(main);
    return Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

FILETIME WriteTime(const Sandbox& box, const std::wstring& name) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(box.Path(name).c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

void SetWriteTime(const Sandbox& box, const std::wstring& name, FILETIME when) {
    HANDLE f = CreateFileW(box.Path(name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    SetFileTime(f, nullptr, nullptr, &when);
    CloseHandle(f);
}

constexpr FILETIME kLongAgo{0x2A3B4C00, 0x01C0A000}; // some day in 2001

TEST(ResidentTest, TheIconComesBackAfterARefusalAndANewTaskbar) {
    SettingsKeyGuard key;
    Sandbox box;
    box.WriteFile(L"fail-events.txt", "refuse Shell_NotifyIcon 2\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    EXPECT_TRUE(WaitFor([&] { return run.Count(events::kTrayIconAdded, box) == 1; }, 10000))
        << "tried again after the taskbar refused it";
    EXPECT_EQ(run.Count(events::kTrayIconRefused, box), 2u);
    EXPECT_TRUE(IconPresent(run.main));

    // Explorer restarts: its new taskbar knows no icon until the program adds it.
    NOTIFYICONDATAW gone = IconOf(run.main);
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));
    ASSERT_FALSE(IconPresent(run.main));
    SendMessageW(run.main, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(IconPresent(run.main)) << "added again for the new taskbar";
    // And it still works: a left press shows the window.
    PostMessageW(run.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); }));
    Settle();
    run.Tray(NIN_SELECT);
    EXPECT_TRUE(WaitFor([&] { return Visible(run.main); }));
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

TEST(ResidentTest, WhatTheUserConfirmedSurvivesAKilledProcess) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\nB\r\n");
    {
        Running run(box);
        ASSERT_TRUE(run.main);
        HWND list = run.OpenList();
        ASSERT_TRUE(list);
        HWND affirmations = Control(list, idEntries);
        ClickCheckBox(affirmations, 0);
        Type({VK_ESCAPE});
        ASSERT_TRUE(WaitFor([&] { return !Visible(list); }));
        ASSERT_TRUE(WaitFor([&] { return run.Count(events::kCategoriesSaved, box) == 1; }));
        run.program.Kill();
        EXPECT_EQ(box.ReadFile(L"Afirmace\\a.tvm"), "-A\r\nB\r\n") << "written as the list closed";
        EXPECT_FALSE(SettingsKeyExists()) << "no setting changed, none written";
    }
    {
        Running run(box);
        ASSERT_TRUE(run.main);
        run.ShowPage(kIntervalPage);
        Click(run.Spin(0));
        // A burst of changes is saved once, a moment after the last.
        Type({VK_END, VK_BACK, '7', VK_UP, VK_UP});
        ASSERT_TRUE(WaitFor([&] { return run.Count(events::kSettingsSaved, box) >= 1; }, 5000));
        EXPECT_EQ(StoredEntry("Interval"), "9");
        Sleep(1500);
        EXPECT_EQ(run.Count(events::kSettingsSaved, box), 1u);
        run.ShowPage(kListPage);
        Click(Control(run.main, idSelectRandom));
        ASSERT_TRUE(WaitFor([&] { return run.Count(events::kSettingsSaved, box) == 2; }, 5000));
        run.program.Kill();
        EXPECT_EQ(StoredEntry("Interval"), "9");
        EXPECT_EQ(StoredEntry("Select"), "1");
        EXPECT_EQ(box.ReadFile(L"Afirmace\\a.tvm"), "-A\r\nB\r\n");
    }
}

TEST(ResidentTest, ASecondStartBringsTheFirstToTheFront) {
    SettingsKeyGuard key;
    Sandbox box, other;
    PutCategory(box, "a.tvm", "A\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    PostMessageW(run.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); }));
    Settle();
    SetWriteTime(box, L"Afirmace\\a.tvm", kLongAgo);

    Program second(box.Path(L"Tavimor.exe"));
    EXPECT_EQ(second.WaitExit(), 0u) << "the second copy ends at once";
    EXPECT_TRUE(WaitFor([&] { return Visible(run.main); })) << "the first shows its window";
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == run.main; }, 3000));
    EXPECT_EQ(run.Count(events::kAnotherCopyRuns, box), 1u);
    EXPECT_EQ(run.Count(events::kMainCreated, box), 1u) << "no second window";
    const FILETIME same = WriteTime(box, L"Afirmace\\a.tvm");
    EXPECT_EQ(CompareFileTime(&same, &kLongAgo), 0) << "the second copy wrote nothing";
    EXPECT_FALSE(SettingsKeyExists());

    // A copy in another folder is another program and runs beside it.
    // Win+Space is the first copy's: the second takes Win+Alt+Space.
    Running elsewhere(other);
    EXPECT_TRUE(elsewhere.main);
    EXPECT_TRUE(WaitFor([&] { return elsewhere.Count("hot key WIN+ALT+SPACE", other) == 1; }));
    EXPECT_TRUE(elsewhere.program.Running());
    Press(elsewhere.Button(idExit));
    EXPECT_EQ(elsewhere.program.WaitExit(), 0u);
    EXPECT_TRUE(run.program.Running());
    Press(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

// The same file reached by another path (a mapped drive and its network
// path, "subst", a junction; here Wine's Z: drive onto the folder behind C:)
// is the same program: it runs once.
TEST(ResidentTest, TheSameFileByAnotherPathRunsOnce) {
    SettingsKeyGuard key;
    Sandbox box;
    Running run(box);
    ASSERT_TRUE(run.main);
    PostMessageW(run.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(run.main); }));
    Settle();
    wchar_t prefix[MAX_PATH] = L"";
    ASSERT_TRUE(GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH)) << "run under Wine";
    std::wstring other =
        L"Z:" + std::wstring(prefix) + L"\\drive_c" + box.Path(L"Tavimor.exe").substr(2);
    for (wchar_t& c : other)
        if (c == L'/')
            c = L'\\';
    ASSERT_NE(GetFileAttributesW(other.c_str()), INVALID_FILE_ATTRIBUTES) << "the same file";
    Program second(other);
    EXPECT_EQ(second.WaitExit(), 0u) << "the second start ends at once";
    EXPECT_TRUE(WaitFor([&] { return Visible(run.main); })) << "the first shows its window";
    EXPECT_EQ(run.Count(events::kAnotherCopyRuns, box), 1u);
    EXPECT_EQ(run.Count(events::kMainCreated, box), 1u) << "no second window";
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

// A copy with administrator rights made the instance's mutex so that a copy
// without them may not open it (access denied): that copy runs, and this one
// only wakes it. The refusal is the test build's, as no elevated process can
// be had here.
TEST(ResidentTest, AMutexThatMayNotBeOpenedMeansAnotherCopyRuns) {
    SettingsKeyGuard key;
    Sandbox box;
    box.WriteFile(L"fail-events.txt", "refuse CreateMutex\r\n");
    Program program(box.InstallProgram());
    EXPECT_EQ(program.WaitExit(), 0u) << "ends at once";
    const std::vector<std::string> events = box.Lifecycle();
    EXPECT_EQ(std::count(events.begin(), events.end(), events::kAnotherCopyRuns), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), events::kMainCreated), 0) << "no window";
    EXPECT_FALSE(SettingsKeyExists()) << "wrote nothing";
}

// The start at sign-in ("/tray", as the installer's entry has it), on a
// system that holds both hot keys: no window, no box, the focus left where it
// is; the icon says there is no hot key, and brings the window.
TEST(ResidentTest, TheStartAtSignInIsQuiet) {
    SettingsKeyGuard key;
    ASSERT_TRUE(RegisterHotKey(nullptr, 7, MOD_WIN, VK_SPACE));
    ASSERT_TRUE(RegisterHotKey(nullptr, 8, MOD_WIN | MOD_ALT, VK_SPACE));
    Sandbox box;
    UserWindow user;
    Program program(box.InstallProgram(), SW_SHOWNORMAL, L"/tray");
    const auto count = [&](const char* event) {
        const auto events = box.Lifecycle();
        return std::count(events.begin(), events.end(), event);
    };
    ASSERT_TRUE(WaitFor([&] { return count(events::kStartedInNotificationArea) == 1; }));
    program.Drain();
    HWND main = program.Find(L"TfmMain");
    ASSERT_TRUE(main);
    EXPECT_FALSE(Visible(main));
    HWND anyBox = program.Find(L"#32770");
    EXPECT_FALSE(anyBox && Visible(anyBox)) << "no box";
    EXPECT_EQ(count(events::kTrayIconAdded), 1);
    EXPECT_EQ(count(("tray tip Tavimor (" + std::string(Word(TWord::TrayKeyNone)) + ")").c_str()),
              1);
    EXPECT_EQ(GetForegroundWindow(), user.Handle()) << "the focus stays where it was";
    PostMessageW(main, kTrayMessage, 0, NIN_SELECT);
    ASSERT_TRUE(WaitFor([&] { return Visible(main); }));
    EXPECT_EQ(Caption(main).rfind(WordText(TWord::TitlePrefix) + L"1.5.0.0 ", 0), 0u)
        << "set up as at any start";
    UnregisterHotKey(nullptr, 7);
    UnregisterHotKey(nullptr, 8);
    Press(Control(main, idExit));
    EXPECT_EQ(program.WaitExit(), 0u);
}

// A show left on at a sign-out comes back at the next sign-in start without a
// click, the focus left where it is; a show stopped before the end stays off.
TEST(ResidentTest, TheSignInStartTakesUpAShowLeftOnAndLeavesAStoppedOneOff) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\n");
    const auto count = [&](const std::string& prefix) { return box.Count(prefix); };
    {
        Running run(box);
        ASSERT_TRUE(run.main);
        Press(run.Button(idStart));
        ASSERT_TRUE(WaitFor([&] { return count(events::kShowStarted) == 1; }));
        run.program.LogOff();
        EXPECT_EQ(run.program.WaitExit(), 0u);
    }
    EXPECT_EQ(StoredEntry("Running"), "True");
    {
        UserWindow user;
        Program program(box.InstallProgram(), SW_SHOWNORMAL, L"/tray");
        ASSERT_TRUE(WaitFor([&] { return count(events::kShowTakenUp) == 1; })) << box.LastEvents();
        const auto shown = count(events::kShown);
        ASSERT_TRUE(WaitFor([&] { return count(events::kShown) > shown; })) << "the show runs";
        program.Drain();
        const HWND main = program.Find(L"TfmMain");
        ASSERT_TRUE(main);
        EXPECT_FALSE(Visible(main));
        EXPECT_EQ(GetForegroundWindow(), user.Handle()) << "the focus stays where it was";
        PostMessageW(main, kTrayMessage, 0, NIN_SELECT);
        ASSERT_TRUE(WaitFor([&] { return Visible(main); }));
        EXPECT_FALSE(Enabled(Control(main, idStart))) << "the window knows the show runs";
        Press(Control(main, idStop));
        ASSERT_TRUE(WaitFor([&] { return Enabled(Control(main, idStart)); }));
        Press(Control(main, idExit));
        EXPECT_EQ(program.WaitExit(), 0u);
    }
    EXPECT_EQ(StoredEntry("Running"), "") << "off is the default, left out";
    {
        Program program(box.InstallProgram(), SW_SHOWNORMAL, L"/tray");
        ASSERT_TRUE(WaitFor([&] { return count(events::kStartedInNotificationArea) == 2; }));
        ASSERT_TRUE(WaitFor([&] { return count(events::kRunning) == 3; }));
        program.Drain();
        EXPECT_EQ(count(events::kShowTakenUp), 1);
        EXPECT_EQ(count(events::kShowStarted), 2);
        program.LogOff();
        EXPECT_EQ(program.WaitExit(), 0u);
    }
}

// A script's pause outlasts a sign-out: the show left on comes back at the
// sign-in start still waiting, and the script's resume brings the banner.
TEST(ResidentTest, APauseOutlastsASignOutUntilTheScriptTakesItBack) {
    SettingsKeyGuard key;
    WriteSettingsValue(REG_SZ, Settings({{"Method", "1"}}));
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\n");
    const auto count = [&](const std::string& prefix) { return box.Count(prefix); };
    const std::wstring exe = box.Path(L"Tavimor.exe");
    const auto answer = [&](const wchar_t* arguments) {
        return Program(exe, SW_SHOWNORMAL, arguments).WaitExit();
    };
    {
        Running run(box);
        ASSERT_TRUE(run.main);
        Press(run.Button(idStart));
        ASSERT_TRUE(WaitFor([&] { return count(events::kShown) == 1; }));
        EXPECT_EQ(answer(L"/pause"), 0u);
        run.program.LogOff();
        EXPECT_EQ(run.program.WaitExit(), 0u);
    }
    EXPECT_EQ(StoredEntry("PauseEnd"), "-1");
    const auto before = count(events::kShown);
    {
        Program program(exe, SW_SHOWNORMAL, L"/tray");
        ASSERT_TRUE(WaitFor([&] { return count(events::kShowTakenUp) == 1; })) << box.LastEvents();
        program.Drain();
        const HWND banner = program.Find(L"TfmBanner");
        ASSERT_TRUE(banner);
        EXPECT_FALSE(Visible(banner)) << "the permanent banner waits";
        EXPECT_EQ(count(events::kShown), before) << "nothing shown since the sign-out";
        EXPECT_EQ(answer(L"/resume"), 0u);
        EXPECT_TRUE(Visible(banner));
        EXPECT_GT(count(events::kShown), before);
        program.LogOff();
        EXPECT_EQ(program.WaitExit(), 0u);
    }
    EXPECT_EQ(StoredEntry("PauseEnd"), "") << "no pause is the default, left out";
}

// The minute nearest the time now, counted since 1970 UTC, as a pause's end is kept.
long long MinuteNow() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const unsigned long long ticks =
        (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const auto ms = static_cast<long long>((ticks - 116444736000000000ULL) / 10000);
    return (ms + 30000) / 60000;
}

bool IsIconYellow(COLORREF c) {
    return c == RGB(255, 255, 0);
}
bool IsIconNavy(COLORREF c) {
    return c == RGB(0, 0, 128);
}

// The picture the notification area shows, as Wine's own tray window (the
// only one on a display without a desktop's shell) draws it: the pixels of
// the usual picture's yellow ground and of the waiting picture's navy bars.
// None where the window cannot be found.
std::optional<std::pair<int, int>> TrayColours() {
    const HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
    if (!tray)
        return std::nullopt;
    RECT client{};
    GetClientRect(tray, &client);
    MapWindowPoints(tray, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const ScreenShot shot(client);
    return std::pair{shot.Count(client, IsIconYellow), shot.Count(client, IsIconNavy)};
}
// Wine's tray draws a new picture over the old without clearing it, so a
// pixel of the old may stay where the new one is transparent: the usual
// picture has a couple of hundred yellow ones.
bool TrayShowsWaiting() {
    const auto colours = TrayColours();
    return colours && colours->first < 16 && colours->second >= 16;
}
bool TrayShowsUsual() {
    const auto colours = TrayColours();
    return colours && colours->first >= 16 && colours->second == 0;
}

// The icon's menu pauses a permanent banner for a quarter of an hour: it goes
// at once, the icon shows the waiting picture, and the pause's end is stored;
// "Pokračovat", offered only while the pause holds, brings the banner back,
// with the usual picture, and takes the pause out of the store.
TEST(ResidentTest, TheMenusPauseHidesAPermanentBannerAndItsResumeBringsItBack) {
    SettingsKeyGuard key;
    WriteSettingsValue(REG_SZ, Settings({{"Method", "1"}}));
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    const auto count = [&](const std::string& prefix) { return run.Count(prefix, box); };
    Press(run.Button(idStart));
    const HWND banner = run.program.Find(L"TfmBanner");
    ASSERT_TRUE(WaitFor([&] { return count(events::kShown) >= 1 && Visible(banner); }));
    EXPECT_TRUE(WaitFor(TrayShowsUsual)) << "the usual picture while the show runs";

    const long long before = MinuteNow();
    ASSERT_TRUE(run.PickFromTrayMenu({VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}));
    // Told once the banner has gone.
    ASSERT_TRUE(WaitFor([&] { return count(std::string(events::kTrayPicture) + "waiting") == 1; }))
        << box.LastEvents();
    const long long after = MinuteNow();
    EXPECT_FALSE(Visible(banner));
    EXPECT_TRUE(WaitFor(TrayShowsWaiting))
        << "the picture the notification area shows: "
        << TrayColours().value_or(std::pair{-1, -1}).first << " yellow, "
        << TrayColours().value_or(std::pair{-1, -1}).second << " navy";
    // The save after the pause holds it.
    const auto savedAfterPause = [&] {
        const std::vector<std::string> events = box.Lifecycle();
        const auto pause = std::find_if(events.rbegin(), events.rend(), [](const std::string& e) {
            return e.rfind(events::kPauseSet, 0) == 0;
        });
        return std::find(events.rbegin(), pause, events::kSettingsSaved) != pause;
    };
    ASSERT_TRUE(WaitFor(savedAfterPause)) << box.LastEvents(30);
    const long long end = std::stoll("0" + StoredEntry("PauseEnd"));
    EXPECT_GE(end, before + 15);
    EXPECT_LE(end, after + 15);
    EXPECT_EQ(count(events::kPauseSet + std::to_string(end)), 1u);

    const std::size_t shown = count(events::kShown);
    ASSERT_TRUE(run.PickFromTrayMenu({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}));
    ASSERT_TRUE(WaitFor([&] { return count(std::string(events::kTrayPicture) + "usual") == 1; }))
        << box.LastEvents();
    EXPECT_TRUE(Visible(banner));
    EXPECT_TRUE(WaitFor(TrayShowsUsual));
    EXPECT_GT(count(events::kShown), shown);
    EXPECT_EQ(count(std::string(events::kPauseSet) + "0"), 1u);
    run.program.LogOff();
    EXPECT_EQ(run.program.WaitExit(), 0u);
    EXPECT_EQ(StoredEntry("PauseEnd"), "") << "no pause is the default, left out";
}

// The waiting picture is drawn at each size the notification area asks for
// between 96 and 192 dpi, so that the system never shrinks another: the
// image the system picks for the size is that size.
TEST(ResidentTest, TheWaitingPictureIsThereAtEverySmallIconSize) {
    Sandbox box;
    const std::wstring exe = box.InstallProgram();
    const HMODULE module = LoadLibraryExW(
        exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(module);
    const HRSRC group = FindResourceW(module, L"WAITICON", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_TRUE(group);
    const auto directory = static_cast<BYTE*>(LockResource(LoadResource(module, group)));
    ASSERT_TRUE(directory);
    for (const int size : {16, 20, 24, 28, 32}) {
        SCOPED_TRACE(size);
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        const HRSRC image =
            FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3)); // RT_ICON
        ASSERT_TRUE(image);
        const HICON icon = CreateIconFromResourceEx(
            static_cast<BYTE*>(LockResource(LoadResource(module, image))),
            SizeofResource(module, image), TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
        ASSERT_TRUE(icon);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bits{};
        GetObjectW(info.hbmMask, sizeof bits, &bits);
        EXPECT_EQ(bits.bmWidth, size) << "drawn at this size, not shrunk";
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        DestroyIcon(icon);
    }
    FreeLibrary(module);
}

// The user signs out while a box of an Exit-started shutdown is up: the
// shutdown's remaining steps run (the settings are stored) and no further box
// holds the sign-out up.
TEST(ResidentTest, SignOutDuringAShutdownBoxFinishesTheShutdown) {
    SettingsKeyGuard key;
    Sandbox box;
    box.WriteFile(L"fail-events.txt", "fmAffirmations.FormDestroy\r\n");
    Running run(box);
    ASSERT_TRUE(run.main);
    Press(run.Button(idExit));
    HWND error = run.program.WaitMessageBox();
    ASSERT_TRUE(error);
    EXPECT_FALSE(SettingsKeyExists()) << "the settings come after the box";
    run.program.LogOff();
    EXPECT_EQ(run.program.WaitExit(), 0u) << "ended by itself, not by the log-off's kill";
    EXPECT_EQ(run.Count(events::kErrorBox, box), 1u);
    EXPECT_EQ(run.Count("TfmMain destroyed", box), 1u) << "the forms left were destroyed";
    EXPECT_EQ(run.Count(events::kProcessEnding, box), 1u);
    EXPECT_TRUE(SettingsKeyExists()) << "the settings were stored";
}

} // namespace
