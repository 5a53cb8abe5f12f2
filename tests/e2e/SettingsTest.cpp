// The settings survive restarts in the registry or in Config.cfg, move between
// the two, and a failed write loses neither store.
#include "ControlWindow.h"
#include "DefaultForms.h"
#include "Driver.h"
#include "base/TestEvents.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace e2e;

namespace {

const std::string kDefaultValue = std::string(kDefaultText) + std::string(1, '\0');

std::string WithInterval(int interval) {
    return DefaultTextWith({{"Interval", std::to_string(interval)}});
}

// A field set as a program sets it: its change reaches the program as a
// typed one does, and neither copy's window needs the focus for it.
void SetText(HWND field, const std::string& text) {
    const std::wstring wide(text.begin(), text.end());
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// Starts the program, waits until it runs, and logs off.
void RunOnce(const Sandbox& box) {
    Program program(box.Path(L"Tavimor.exe"));
    ASSERT_TRUE(program.WaitVisible(L"TfmMain"));
    program.LogOff();
    ASSERT_EQ(program.WaitExit(), 0u);
}

TEST(SettingsTest, FirstStartStoresTheDefaultsInTheRegistry) {
    SettingsKeyGuard key;
    Sandbox box;
    box.InstallProgram();
    RunOnce(box);
    const RegistryValue v = ReadSettingsValue();
    ASSERT_TRUE(v.exists);
    EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(v.data, kDefaultValue);
    EXPECT_FALSE(box.Exists(L"Config.cfg"));
}

TEST(SettingsTest, PlacingAndRemovingConfigCfgMovesTheStore) {
    SettingsKeyGuard key;
    Sandbox box;
    box.InstallProgram();
    WriteSettingsValue(REG_SZ, WithInterval(7) + '\0');
    // An empty file chooses the file store: defaults, a full file is written
    // (repaired); the registry value is another copy's and stays.
    box.WriteFile(L"Config.cfg", "");
    RunOnce(box);
    EXPECT_EQ(ReadSettingsValue().data, WithInterval(7) + '\0') << "not this run's to delete";
    EXPECT_EQ(box.ReadFile(L"Config.cfg"), kDefaultFile);
    RunOnce(box);
    EXPECT_EQ(box.ReadFile(L"Config.cfg"), kDefaultFile);
    // Without the file the registry is the store again, with what it holds.
    DeleteFileW(box.Path(L"Config.cfg").c_str());
    RunOnce(box);
    EXPECT_EQ(ReadSettingsValue().data, WithInterval(7) + '\0');
    EXPECT_FALSE(box.Exists(L"Config.cfg"));
}

// Another program (a virus scanner, a sync client) holds Config.cfg without
// letting anyone replace it: held for a moment, the change is stored once it
// lets go; held for good, the error is told, the run does not end as a
// success, and the file and the registry keep what they held.
TEST(SettingsTest, AConfigFileHeldByAnotherProgramKeepsItsContentOrTakesTheChangeLater) {
    for (const bool forGood : {false, true}) {
        SettingsKeyGuard key;
        Sandbox box;
        box.InstallProgram();
        // The save itself is the subject, not its wait of a second.
        box.WriteFile(L"fail-events.txt", "delay save 100\r\n");
        WriteSettingsValue(REG_SZ, WithInterval(7) + '\0');
        std::string old = kDefaultFile;
        old[192] = '\x09';
        box.WriteFile(L"Config.cfg", old);
        HANDLE held =
            CreateFileW(box.Path(L"Config.cfg").c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        Running run(box);
        ASSERT_TRUE(run.main);
        EXPECT_EQ(Text(run.Spin(0)), L"9") << "read while held: others may read";
        run.ShowPage(kIntervalPage);
        Click(run.Spin(0));
        Type({VK_END, VK_BACK, '8'});
        if (!forGood) {
            // Let go within the program's two seconds of retries, once the
            // save has met the held file and waits between two tries.
            ASSERT_TRUE(WaitFor([&] { return run.Count(events::kFileWait, box) >= 1; }, 8000));
            CloseHandle(held);
            EXPECT_TRUE(WaitFor([&] { return run.Count(events::kSettingsSaved, box) == 1; }, 8000));
            EXPECT_EQ(run.Count(events::kErrorBox, box), 0u);
            Click(run.Button(idExit));
            EXPECT_EQ(run.program.WaitExit(), 0u);
            std::string expected = kDefaultFile;
            expected[192] = '\x08';
            EXPECT_EQ(box.ReadFile(L"Config.cfg"), expected);
        } else {
            HWND error = run.program.WaitMessageBox(15000);
            ASSERT_TRUE(error);
            EXPECT_EQ(MessageBoxText(error).rfind(L"Cannot create file ", 0), 0u);
            EXPECT_NE(MessageBoxText(error).find(L"Config.cfg."), std::wstring::npos);
            Press(GetDlgItem(error, IDOK));
            // Gone before Exit looks for a box: else the box of the save is
            // taken for one of the exit.
            ASSERT_TRUE(WaitFor([&] { return !IsWindow(error) || !Visible(error); }));
            // Exit tries again and fails the same way: told once, at the save.
            EXPECT_EQ(run.program.ExitThroughErrorBox(), L"");
            EXPECT_EQ(run.program.WaitExit(), 1u) << "settings lost: not a success";
            CloseHandle(held);
            EXPECT_EQ(box.ReadFile(L"Config.cfg"), old);
        }
        EXPECT_EQ(ReadSettingsValue().data, WithInterval(7) + '\0') << "as placed";
        WIN32_FIND_DATAW fd;
        HANDLE find = FindFirstFileW(box.Path(L"*.tmp").c_str(), &fd);
        EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "no half-written file is left";
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
    }
}

// Two portable copies in two folders share the registry: each changes another
// setting, and neither undoes the other's, at its saves or at its end.
TEST(SettingsTest, TwoCopiesSharingTheRegistryKeepEachOthersChanges) {
    SettingsKeyGuard key;
    Sandbox firstBox, secondBox;
    for (const Sandbox* box : {&firstBox, &secondBox}) {
        box->InstallProgram();
        box->WriteFile(L"fail-events.txt", "delay save 100\r\n");
    }
    Running first(firstBox);
    Running second(secondBox);
    ASSERT_TRUE(first.main && second.main);
    // Side by side, so that each click reaches the copy it is meant for.
    SetWindowPos(first.main, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(second.main, nullptr, 400, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    first.ShowPage(kIntervalPage);
    Click(first.Spin(0));
    Type({VK_END, VK_BACK, '3', '0'});
    // The value is in the registry a moment before the save says it is done.
    ASSERT_TRUE(WaitFor(
        [&] {
            return StoredEntry("Interval") == "30" &&
                   first.Count(events::kSettingsSaved, firstBox) >= 1;
        },
        8000));
    EXPECT_EQ(second.Count(events::kSettingsSaved, secondBox), 0u);
    second.ShowPage(kIntervalPage);
    Click(second.Spin(1));
    Type({VK_END, VK_BACK, VK_BACK, '5', '0'});
    ASSERT_TRUE(WaitFor(
        [&] {
            return StoredEntry("Flash") == "50" &&
                   second.Count(events::kSettingsSaved, secondBox) >= 1;
        },
        8000));
    EXPECT_EQ(StoredEntry("Interval"), "30") << "the second copy's save kept the first's change";
    EXPECT_EQ(Text(first.Spin(1)), L"20") << "the first copy never had Flash changed";
    Click(first.Button(idExit));
    EXPECT_EQ(first.program.WaitExit(), 0u);
    Click(second.Button(idExit));
    EXPECT_EQ(second.program.WaitExit(), 0u);
    EXPECT_EQ(StoredEntry("Interval"), "30");
    EXPECT_EQ(StoredEntry("Flash"), "50");
}

// A later version's settings hold properties this one does not know: a run
// that changes nothing leaves the value as it was, byte for byte, and a run
// that changes a setting changes only that one, the others kept in place.
TEST(SettingsTest, ALaterVersionsSettingsSurviveARunOfThisOne) {
    SettingsKeyGuard key;
    Sandbox box;
    box.InstallProgram();
    box.WriteFile(L"fail-events.txt", "delay save 100\r\n");
    auto later = [](const std::string& flash) {
        std::string text = Settings({{"Interval", "9"}, {"Flash", flash}, {"Opacity", "200"}});
        text.insert(text.find("  Interval"), "  ShowWhen = 3\r\n");
        text.insert(text.find("end\r\n"),
                    "  Later.Days = [Mon, Fri]\r\n  Later.Note = 'a'#39'b'\r\n");
        return text;
    };
    WriteSettingsValue(REG_SZ, later("20"));
    RunOnce(box);
    EXPECT_EQ(ReadSettingsValue().data, later("20"));
    Running run(box);
    ASSERT_TRUE(run.main);
    EXPECT_EQ(Text(run.Spin(0)), L"9");
    SetText(run.Spin(1), "70");
    ASSERT_TRUE(WaitFor([&] { return run.Count(events::kSettingsSaved, box) >= 1; }, 8000));
    run.program.LogOff();
    EXPECT_EQ(run.program.WaitExit(), 0u);
    EXPECT_EQ(ReadSettingsValue().data, later("70"));
}

// Twenty times, two copies in two folders change different settings at the
// same moment: the first sits a second between the read and the write of its
// save (the test build's delay after a read), and the second's save comes
// meanwhile. The second waits for the store until the first has written, so
// that neither change is lost.
TEST(SettingsTest, TwoCopiesSavingAtTheSameMomentLoseNothing) {
    SettingsKeyGuard key;
    Sandbox slowBox, quickBox;
    for (const Sandbox* box : {&slowBox, &quickBox})
        box->InstallProgram();
    slowBox.WriteFile(L"fail-events.txt", "delay save 100\r\ndelay settings read 1000\r\n");
    quickBox.WriteFile(L"fail-events.txt", "delay save 100\r\n");
    Running slow(slowBox);
    Running quick(quickBox);
    ASSERT_TRUE(slow.main && quick.main);
    int lost = 0;
    for (int round = 0; round < 20; ++round) {
        const std::string interval = std::to_string(10 + round);
        const std::string flash = std::to_string(100 + 10 * round);
        const std::size_t reads = slow.Count(events::kSettingsRead, slowBox);
        const std::size_t slowSaves = slow.Count(events::kSettingsSaved, slowBox);
        const std::size_t quickSaves = quick.Count(events::kSettingsSaved, quickBox);
        SetText(slow.Spin(0), interval);
        // The slow copy's save has read the store and sits before its write.
        ASSERT_TRUE(WaitFor([&] { return slow.Count(events::kSettingsRead, slowBox) > reads; }))
            << slowBox.LastEvents();
        SetText(quick.Spin(1), flash);
        ASSERT_TRUE(WaitFor(
            [&] {
                return slow.Count(events::kSettingsSaved, slowBox) > slowSaves &&
                       quick.Count(events::kSettingsSaved, quickBox) > quickSaves;
            },
            15000));
        const bool kept = StoredEntry("Interval") == interval && StoredEntry("Flash") == flash;
        EXPECT_TRUE(kept) << "round " << round << ": " << ReadSettingsValue().data;
        lost += kept ? 0 : 1;
        EXPECT_EQ(Text(slow.Spin(0)), std::wstring(interval.begin(), interval.end()));
        EXPECT_EQ(Text(quick.Spin(1)), std::wstring(flash.begin(), flash.end()));
    }
    // Rounds whose saves met: the quick copy found the store held.
    const std::size_t met = quick.Count(events::kSettingsStoreWaited, quickBox);
    std::printf("two copies at once: %zu of 20 rounds met, %d lost\n", met, lost);
    EXPECT_GT(met, 0u) << "the saves never met: nothing was tried";
    for (Running* run : {&slow, &quick}) {
        run->program.LogOff();
        EXPECT_EQ(run->program.WaitExit(), 0u);
    }
    EXPECT_EQ(StoredEntry("Interval"), "29");
    EXPECT_EQ(StoredEntry("Flash"), "290");
}

} // namespace
