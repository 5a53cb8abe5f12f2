// The category files on a real folder and the checklist window driven by hand.
#include "ControlWindow.h"
#include "Driver.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <set>

using namespace e2e;

namespace {

constexpr UINT kExecute = kDoorOpenList, kActiveList = kDoorActiveList;

std::string Get(const Sandbox& box, const std::string& name) {
    return box.ReadFile(L"Afirmace\\" + base::AnsiToWide(name));
}

std::set<std::string> Listing(const Sandbox& box) {
    std::set<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((base::WideToAnsi(box.Path(L"Afirmace")) + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (fd.cFileName[0] != '.')
            names.insert(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

// What GetActiveList gives now: the list object's identity and its texts.
std::string ActiveList(const Sandbox& box, HWND list) {
    SendMessageW(list, kActiveList, 0, 0);
    const std::vector<std::string> events = box.Lifecycle();
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->rfind(events::kActiveList, 0) == 0)
            return it->substr(12);
    return "";
}
// The list window opened by the test build's door, once the program runs.
HWND OpenByDoor(const Program& program) {
    if (!program.WaitVisible(L"TfmMain"))
        return nullptr;
    const HWND window = program.Find(L"TfmAffirmations");
    PostMessageW(window, kExecute, 0, 0);
    return program.WaitVisible(L"TfmAffirmations");
}

std::string Texts(const std::string& active) {
    return active.substr(active.find(' ') + 1);
}

std::size_t CountOf(const Sandbox& box, const std::string& event) {
    const std::vector<std::string> events = box.Lifecycle();
    return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
}

// Another program (an editor that writes the file over) adds a line while
// the program runs; the list shows it, and a tick in that category keeps it.
TEST(LibraryTest, AnEditMadeWhileTheProgramRunsSurvivesATickInIt) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "Jsem zdravy\r\n");
    Program program(box.InstallProgram());
    ASSERT_TRUE(program.WaitVisible(L"TfmMain"));
    PutCategory(box, "a.tvm", "Jsem zdravy\r\nMam silu\r\n");
    const HWND window = OpenByDoor(program);
    ASSERT_TRUE(window);
    const HWND entries = Control(window, idEntries);
    ASSERT_EQ(SendMessageW(entries, LB_GETCOUNT, 0, 0), 2) << "the file as it is now";
    ClickCheckBox(entries, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return CountOf(box, events::kCategoriesSaved) == 1; }));
    EXPECT_EQ(Get(box, "a.tvm"), "-Jsem zdravy\r\nMam silu\r\n");
    // Deleted afterwards: nothing makes it again, not even the exit.
    DeleteFileW(box.Path(L"Afirmace\\a.tvm").c_str());
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
    EXPECT_EQ(Listing(box), std::set<std::string>{});
}

// A start at sign-in meets a category it cannot read: no box then; the icon's
// tip says there is something to see, and the message comes once the user
// opens the window.
TEST(LibraryTest, AQuietStartKeepsWhatItCouldNotReadUntilTheWindowOpens) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "A1\r\n");
    CreateDirectoryW(box.Path(L"Afirmace\\bad.tvm").c_str(), nullptr);
    Program program(box.InstallProgram(), SW_SHOWNORMAL, L"/tray");
    ASSERT_TRUE(WaitFor([&] { return CountOf(box, events::kStartedInNotificationArea) == 1; }));
    const HWND main = program.Find(L"TfmMain");
    ASSERT_TRUE(main);
    EXPECT_FALSE(Visible(main));
    EXPECT_EQ(CountOf(box, events::kErrorBox), 0u) << "no box at the quiet start";
    bool told = false;
    for (const std::string& e : box.Lifecycle())
        told = told || (e.rfind(events::kTrayTip, 0) == 0 &&
                        e.find(Word(TWord::SomethingToSee)) != std::string::npos);
    EXPECT_TRUE(told) << "the tip says there is something to see";
    PostMessageW(main, kTrayMessage, 0, NIN_SELECT);
    ASSERT_TRUE(program.WaitVisible(L"TfmMain"));
    const HWND msg = program.WaitMessageBox();
    ASSERT_TRUE(msg);
    EXPECT_NE(MessageBoxText(msg).find(L"Afirmace\\bad.tvm"), std::wstring::npos);
    Press(GetDlgItem(msg, IDOK));
    ASSERT_TRUE(WaitFor([&] { return !Visible(msg); }));
    Press(Control(main, idExit));
    EXPECT_EQ(program.WaitExit(), 0u);
    EXPECT_EQ(CountOf(box, events::kErrorBox), 1u) << "told once";
    EXPECT_EQ(Get(box, "a.tvm"), "A1\r\n");
}

// A category that cannot be read (a folder of that name) is told once in a
// run: at the first look, and not again at each opening of the list.
TEST(LibraryTest, ACategoryThatCannotBeReadIsToldOnceInARun) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "A1\r\n");
    CreateDirectoryW(box.Path(L"Afirmace\\bad.tvm").c_str(), nullptr);
    Program program(box.InstallProgram());
    ASSERT_TRUE(program.WaitVisible(L"TfmMain"));
    const HWND msg = program.WaitMessageBox();
    ASSERT_TRUE(msg);
    EXPECT_NE(MessageBoxText(msg).find(L"Afirmace\\bad.tvm"), std::wstring::npos);
    Press(GetDlgItem(msg, IDOK));
    ASSERT_TRUE(WaitFor([&] { return !Visible(msg); }));
    for (std::size_t opening = 1; opening <= 3; ++opening) {
        const HWND window = OpenByDoor(program);
        ASSERT_TRUE(window) << opening;
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return CountOf(box, events::kCategoriesSaved) == opening; }))
            << opening << ": closed without a box to answer";
    }
    EXPECT_EQ(CountOf(box, events::kErrorBox), 1u) << "told once";
    Press(Control(program.Find(L"TfmMain"), idExit));
    EXPECT_EQ(program.WaitExit(), 0u);
}

// A full disk leaves a changed category as it was, whether the new bytes go
// to a temporary file beside it or, in a folder that takes no new file, over
// the file itself (which first grows to its final size, so nothing is
// overwritten before the room is there).
TEST(LibraryTest, AFullDiskLeavesTheFileWhole) {
    const struct {
        const char* how;
        const char* refusals;
        const wchar_t* message;
    } cases[] = {
        {"temporary file", "refuse temporary file, disk full\r\n", L"Cannot create file "},
        {"in place", "refuse temporary file\r\nrefuse growing the file\r\n", L"Stream write error"},
    };
    std::string lines;
    for (int i = 0; i < 410; ++i)
        lines += "Afirmace " + std::to_string(i) + "\r\n";
    for (const auto& c : cases) {
        SettingsKeyGuard key;
        Sandbox box;
        box.WriteFile(L"fail-events.txt", c.refusals);
        PutCategory(box, "a.tvm", lines);
        Program program(box.InstallProgram());
        const HWND window = OpenByDoor(program);
        ASSERT_TRUE(window) << c.how;
        ClickCheckBox(Control(window, idCategories), 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
        HWND error = program.WaitMessageBox();
        ASSERT_TRUE(error) << c.how;
        EXPECT_EQ(MessageBoxText(error).rfind(c.message, 0), 0u)
            << c.how << ": " << base::WideToAnsi(MessageBoxText(error));
        EXPECT_EQ(Get(box, "a.tvm"), lines) << c.how << ": every line as it was";
        EXPECT_EQ(Listing(box), (std::set<std::string>{"a.tvm"})) << c.how << ": no leftovers";
        Press(GetDlgItem(error, IDOK));
        program.Kill();
    }
}

// Another program holds a category for a moment as the list window closes:
// the save waits for it, and every file gets its changes.
TEST(LibraryTest, ACategoryHeldForAMomentLosesNothing) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "A\n");
    PutCategory(box, "b.tvm", "B\n");
    Program program(box.InstallProgram());
    const HWND window = OpenByDoor(program);
    ASSERT_TRUE(window);
    HWND categories = Control(window, idCategories);
    ClickCheckBox(categories, 0);
    ClickCheckBox(categories, 1);
    HANDLE held =
        CreateFileW(box.Path(L"Afirmace\\a.tvm").c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PostMessageW(window, WM_CLOSE, 0, 0);
    // Let go once the save has met the held file and waits between two tries.
    ASSERT_TRUE(WaitFor([&] { return CountOf(box, events::kFileWait) >= 1; }));
    CloseHandle(held);
    EXPECT_TRUE(WaitFor([&] {
        const auto events = box.Lifecycle();
        return std::count(events.begin(), events.end(), events::kCategoriesSaved) == 1;
    })) << "saved, and told so";
    EXPECT_FALSE(program.Find(L"#32770")) << "no error box";
    EXPECT_EQ(Get(box, "a.tvm"), "-\r\nA\r\n");
    EXPECT_EQ(Get(box, "b.tvm"), "-\r\nB\r\n");
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
}

// The list boxes of the window, top one first.
std::pair<HWND, HWND> Lists(HWND window) {
    std::vector<HWND> found;
    EnumChildWindows(
        window,
        [](HWND h, LPARAM lp) -> BOOL {
            if (_wcsicmp(ClassOf(h).c_str(), L"ListBox") == 0)
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (found.size() != 2)
        return {nullptr, nullptr};
    if (WindowRect(found[0]).top > WindowRect(found[1]).top)
        std::swap(found[0], found[1]);
    return {found[0], found[1]};
}

void ClickItem(HWND list, int index, bool onBox) {
    ClickAt(list, {onBox ? 6 : 60, index * 13 + 6});
}

TEST(LibraryTest, TheWindowDrivenByMouseAndKeyboard) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "Alfa.tvm", "A1\r\nA2\r\n");
    PutCategory(box, "beta.tvm", "-B1\r\nB2\r\n");
    PutCategory(box, "case.tvm", "Ahoj\r\nahoj\r\n");
    Program program(box.InstallProgram());
    ASSERT_TRUE(program.WaitVisible(L"TfmMain"));
    HWND window = program.Find(L"TfmAffirmations");
    const std::string first = ActiveList(box, window);
    EXPECT_EQ(Texts(first), "A1|A2|B2|Ahoj|ahoj");

    // Opened from the control window, as its button does.
    HWND main = program.Find(L"TfmMain");
    SetForegroundWindow(main);
    WaitFor([&] { return GetForegroundWindow() == main; }, 2000);
    PostMessageW(window, kExecute, 0, 0);
    ASSERT_TRUE(program.WaitVisible(L"TfmAffirmations"));
    EXPECT_EQ(Caption(window), WordText(TWord::ListTitle));
    EXPECT_FALSE(Enabled(main)) << "modal";
    EXPECT_EQ(GetWindow(window, GW_OWNER), main) << "above the control window";
    const auto [categories, affirmations] = Lists(window);
    ASSERT_TRUE(categories && affirmations);
    EXPECT_EQ(SendMessageW(categories, LB_GETCURSEL, 0, 0), 0) << "first category selected";
    EXPECT_EQ(SendMessageW(affirmations, LB_GETCOUNT, 0, 0), 2);

    ClickItem(affirmations, 1, true); // A2 off
    ClickItem(categories, 1, false);  // show beta
    EXPECT_EQ(SendMessageW(affirmations, LB_GETCOUNT, 0, 0), 2);
    ClickItem(categories, 2, false);  // show case
    ClickItem(affirmations, 1, true); // the second "ahoj" off
    ClickItem(categories, 1, false);  // beta selected...
    SetFocus(categories);
    Type({VK_SPACE}); // ...and unchecked by the space bar
    Press(Control(window, idClose));
    ASSERT_TRUE(WaitFor([&] { return !Visible(window); }));
    EXPECT_TRUE(Enabled(main));

    const std::string second = ActiveList(box, window);
    EXPECT_EQ(Texts(second), "A1|Ahoj");
    EXPECT_EQ(second.substr(0, second.find(' ')), first.substr(0, first.find(' ')))
        << "the same list object";
    program.LogOff();
    ASSERT_EQ(program.WaitExit(), 0u);
    EXPECT_EQ(Get(box, "Alfa.tvm"), "A1\r\n-A2\r\n");
    EXPECT_EQ(Get(box, "beta.tvm"), "-\r\n-B1\r\nB2\r\n");
    EXPECT_EQ(Get(box, "case.tvm"), "Ahoj\r\n-ahoj\r\n");
}

// A category of 50 MB opens while the program's windows go on answering:
// each question to the control window is answered within a second all the
// while the list opens, and the program holds at most three times the
// file's bytes.
TEST(LibraryTest, ALargeCategoryOpensWhileTheWindowsAnswer) {
    SettingsKeyGuard key;
    Sandbox box;
    constexpr int kLines = 819200;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(kLines) * 64);
    for (int i = 0; i < kLines; ++i) {
        std::string line =
            (i % 7 == 0 ? "-" : "") + std::string("Kazdy den je dobry den ") + std::to_string(i);
        line.resize(62, '.');
        bytes += line + "\r\n";
    }
    PutCategory(box, "velka.tvm", bytes);
    Program program(box.InstallProgram());
    ASSERT_TRUE(program.WaitVisible(L"TfmMain", 60000));
    const HWND main = program.Find(L"TfmMain");
    const HWND window = program.Find(L"TfmAffirmations");
    PostMessageW(window, kExecute, 0, 0);
    int answered = 0;
    while (!Visible(window)) {
        DWORD_PTR result = 0;
        ASSERT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result), 0)
            << "the control window did not answer within a second, after " << answered;
        ++answered;
    }
    const HWND entries = Control(window, idEntries);
    EXPECT_EQ(SendMessageW(entries, LB_GETCOUNT, 0, 0), kLines);
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program.Pid());
    ASSERT_TRUE(process);
    PROCESS_MEMORY_COUNTERS memory{};
    ASSERT_TRUE(GetProcessMemoryInfo(process, &memory, sizeof memory));
    CloseHandle(process);
    std::printf("opened after %d answers; peak working set %.1f MB for a file of %.1f MB\n",
                answered, static_cast<double>(memory.PeakWorkingSetSize) / 1e6,
                static_cast<double>(bytes.size()) / 1e6);
    EXPECT_GT(memory.PeakWorkingSetSize, 0u);
    EXPECT_LE(memory.PeakWorkingSetSize, 3 * bytes.size());
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return CountOf(box, events::kCategoriesSaved) == 1; }));
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
}

} // namespace
