// Files that another program holds while the program starts, and what a run
// ended in the middle of a write leaves for the next start.
#include "Driver.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

using namespace e2e;

namespace {

std::size_t Count(const Sandbox& box, const char* event) {
    const auto events = box.Lifecycle();
    return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
}

// A quiet start while another program holds a category without sharing it:
// the start waits for the file, and meanwhile the program's windows answer
// (the notification icon's window first of all), with no box, before the file
// is let go and before any wait has run out.
TEST(HeldFilesTest, AQuietStartAnswersWhileACategoryIsHeld) {
    SettingsKeyGuard key;
    Sandbox box;
    // Long pauses between the tries: the answer must come within the first.
    box.WriteFile(L"fail-events.txt", "delay file pause 4000\r\n");
    PutCategory(box, "a.tvm", "A\r\n");
    PutCategory(box, "b.tvm", "B\r\n");
    HANDLE held = CreateFileW(box.Path(L"Afirmace\\a.tvm").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Program program(box.InstallProgram(), SW_SHOWNORMAL, L"/tray");
    ASSERT_TRUE(WaitFor([&] { return Count(box, events::kFileWait) >= 1; }, 20000));
    const HWND main = program.Find(L"TfmMain");
    ASSERT_TRUE(main) << "the icon's window is there before the categories are read";
    DWORD_PTR answer = 1;
    EXPECT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer));
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(Count(box, events::kStartedInNotificationArea), 0u) << "answered while waiting";
    EXPECT_EQ(Count(box, events::kErrorBox), 0u);
    EXPECT_EQ(Count(box, events::kFileWait), 1u) << "within the first pause";
    CloseHandle(held);
    ASSERT_TRUE(
        WaitFor([&] { return Count(box, events::kStartedInNotificationArea) == 1; }, 20000));
    HWND anyBox = program.Find(L"#32770");
    EXPECT_FALSE(anyBox && Visible(anyBox)) << "no box";
    EXPECT_EQ(Count(box, events::kErrorBox), 0u);
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
}

// The system's own sentence for an error, as the program shows it.
std::wstring SystemSentence(DWORD error) {
    wchar_t text[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   text, 512, nullptr);
    std::wstring sentence = text;
    while (!sentence.empty() && (sentence.back() == L'\r' || sentence.back() == L'\n'))
        sentence.pop_back();
    return sentence;
}

// In a folder that takes no new file, a category is rewritten in place. A
// write that fails in the middle (the disk full after the file grew) names the
// file and the reason; the run is then ended from outside, and the next start
// finishes the rewrite from its journal: the file is whole with the new bytes.
TEST(HeldFilesTest, ARewriteInPlaceLeftUnfinishedIsFinishedAtTheNextStart) {
    SettingsKeyGuard key;
    Sandbox box;
    box.WriteFile(L"fail-events.txt", "refuse temporary file\r\nrefuse in-place block\r\n");
    PutCategory(box, "a.tvm", "A\r\n");
    {
        Program program(box.InstallProgram());
        ASSERT_TRUE(program.WaitVisible(L"TfmMain"));
        const HWND window = program.Find(L"TfmAffirmations");
        PostMessageW(window, kDoorOpenList, 0, 0);
        ASSERT_TRUE(program.WaitVisible(L"TfmAffirmations"));
        ClickCheckBox(Control(window, idCategories), 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
        const HWND error = program.WaitMessageBox();
        ASSERT_TRUE(error);
        const std::wstring text = MessageBoxText(error);
        EXPECT_EQ(text.rfind(L"Stream write error in ", 0), 0u) << base::WideToAnsi(text);
        EXPECT_NE(text.find(L"\\Afirmace\\a.tvm. "), std::wstring::npos) << base::WideToAnsi(text);
        EXPECT_NE(text.find(SystemSentence(ERROR_DISK_FULL)), std::wstring::npos)
            << base::WideToAnsi(text);
        EXPECT_NE(box.ReadFile(L"Afirmace\\a.tvm"), "-\r\nA\r\n") << "stopped halfway";
        program.Kill();
    }
    box.WriteFile(L"fail-events.txt", "");
    Program program(box.InstallProgram());
    ASSERT_TRUE(program.WaitVisible(L"TfmMain"));
    EXPECT_EQ(box.ReadFile(L"Afirmace\\a.tvm"), "-\r\nA\r\n");
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
}

// A run ended in the middle of a save leaves temporary files beside the
// categories; the next start removes them, and keeps every other file.
TEST(HeldFilesTest, TheNextStartRemovesTemporaryFilesOfAnEndedRun) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, "a.tvm", "A\r\n");
    // A process number that no running process has.
    const std::string pid = "4000000000";
    PutCategory(box, "a.tvm." + pid + "-1.tmp", "A half\r\n");
    PutCategory(box, "notes.txt." + pid + "-1.tmp", "not ours\r\n");
    box.WriteFile(L"Config.cfg." + std::wstring(pid.begin(), pid.end()) + L"-2.tmp", "half");
    Program program(box.InstallProgram(), SW_SHOWNORMAL, L"/tray");
    ASSERT_TRUE(WaitFor([&] { return Count(box, events::kStartedInNotificationArea) == 1; }));
    EXPECT_FALSE(
        box.Exists(L"Afirmace\\a.tvm." + std::wstring(pid.begin(), pid.end()) + L"-1.tmp"));
    EXPECT_FALSE(box.Exists(L"Config.cfg." + std::wstring(pid.begin(), pid.end()) + L"-2.tmp"));
    EXPECT_TRUE(
        box.Exists(L"Afirmace\\notes.txt." + std::wstring(pid.begin(), pid.end()) + L"-1.tmp"));
    EXPECT_TRUE(box.Exists(L"Afirmace\\a.tvm"));
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
}

} // namespace

// "/exit" or the end of the session while the list's save waits for a file
// that another program holds: the end waits for that write, stores what is
// left, and answers 0 only with the tick in the file; a file held for good
// answers 1. The session's end comes as a message inside the wait and
// stores everything before it returns.
TEST(HeldFilesTest, AnEndAskedWhileASaveWaitsAnswersWhetherTheTickIsStored) {
    const struct {
        bool bySignOut;
        bool letGo;
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const auto& c : cases) {
        const std::string name = std::string(c.bySignOut ? "sign-out" : "/exit") +
                                 (c.letGo ? ", let go" : ", held for good");
        SettingsKeyGuard key;
        Sandbox box;
        // Room in one pause for the end to be asked while the file is held.
        box.WriteFile(L"fail-events.txt", "delay file pause 600\r\n");
        PutCategory(box, "a.tvm", "A\r\n");
        const std::wstring exe = box.InstallProgram();
        Program program(exe);
        ASSERT_TRUE(program.WaitVisible(L"TfmMain")) << name;
        const HWND window = program.Find(L"TfmAffirmations");
        PostMessageW(window, kDoorOpenList, 0, 0);
        ASSERT_TRUE(program.WaitVisible(L"TfmAffirmations")) << name;
        ClickCheckBox(Control(window, idCategories), 0);
        // Another program reads it and lets nobody replace it meanwhile.
        HANDLE held =
            CreateFileW(box.Path(L"Afirmace\\a.tvm").c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE) << name;
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return Count(box, events::kFileWait) >= 1; })) << name;
        // Let go once the end is under way, from beside the end's message.
        const char* const endMark = c.bySignOut ? events::kSessionEnding : events::kEndAsked;
        std::thread letGo([&] {
            EXPECT_TRUE(WaitFor([&] { return Count(box, endMark) == 1; })) << name;
            if (c.letGo)
                CloseHandle(held);
        });
        DWORD answer = STILL_ACTIVE;
        if (c.bySignOut) {
            program.LogOff();
            answer = program.WaitExit();
        } else {
            Program exit(exe, SW_SHOWNORMAL, L"/exit");
            answer = exit.WaitExit(40000);
            EXPECT_EQ(program.WaitExit(), answer) << name << ": the answer is the program's own";
        }
        letGo.join();
        if (!c.letGo)
            CloseHandle(held);
        EXPECT_EQ(answer, c.letGo ? 0u : 1u) << name;
        EXPECT_EQ(box.ReadFile(L"Afirmace\\a.tvm"), c.letGo ? "-\r\nA\r\n" : "A\r\n") << name;
        EXPECT_EQ(Count(box, events::kErrorBox), 0u) << name << ": nobody is asked at the end";
    }
}

// The list asked for while its save waits for a held file opens once that
// write is done, not inside its wait (where it would be read, and a save
// started, under the write).
TEST(HeldFilesTest, TheListAskedForWhileASaveWaitsOpensOnceTheWriteIsDone) {
    SettingsKeyGuard key;
    Sandbox box;
    box.WriteFile(L"fail-events.txt", "delay file pause 600\r\n");
    PutCategory(box, "a.tvm", "A\r\n");
    Program program(box.InstallProgram());
    ASSERT_TRUE(program.WaitVisible(L"TfmMain"));
    const HWND window = program.Find(L"TfmAffirmations");
    PostMessageW(window, kDoorOpenList, 0, 0);
    ASSERT_TRUE(program.WaitVisible(L"TfmAffirmations"));
    ClickCheckBox(Control(window, idCategories), 0);
    HANDLE held =
        CreateFileW(box.Path(L"Afirmace\\a.tvm").c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return Count(box, events::kFileWait) >= 1; }));
    PostMessageW(window, kDoorOpenList, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return Count(box, events::kHeldUntilFileWaitEnds) == 1; }));
    EXPECT_FALSE(Visible(window)) << "not opened inside the wait";
    CloseHandle(held);
    ASSERT_TRUE(program.WaitVisible(L"TfmAffirmations"));
    EXPECT_EQ(Count(box, events::kCategoriesSaved), 1u) << "the write was done first";
    EXPECT_EQ(box.ReadFile(L"Afirmace\\a.tvm"), "-\r\nA\r\n");
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return Count(box, events::kCategoriesSaved) == 2; }));
    Press(Control(program.Find(L"TfmMain"), idExit));
    EXPECT_EQ(program.WaitExit(), 0u);
    EXPECT_EQ(Count(box, events::kErrorBox), 0u);
}
