// The settings survive restarts in the registry or in Config.cfg, move between
// the two, and a failed write loses neither store.
#include "ControlWindow.h"
#include "DefaultForms.h"
#include "Driver.h"
#include "base/TestEvents.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

const std::string kDefaultValue = std::string(kDefaultText) + std::string(1, '\0');

std::string WithInterval(int interval) {
    return DefaultTextWith({{"Interval", std::to_string(interval)}});
}

std::string FileWithUseRegistry(bool value) {
    std::string file = kDefaultFile;
    file[44] = value ? '\x09' : '\x08';
    return file;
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

TEST(SettingsTest, RegistrySettingsSurviveARestart) {
    SettingsKeyGuard key;
    Sandbox box;
    box.InstallProgram();
    WriteSettingsValue(REG_SZ, "object TOptions\r\n  Interval = 7\r\nend\r\n");
    RunOnce(box);
    EXPECT_EQ(ReadSettingsValue().data, WithInterval(7) + '\0');
    RunOnce(box);
    EXPECT_EQ(ReadSettingsValue().data, WithInterval(7) + '\0');
}

TEST(SettingsTest, OddRegistryValuesLoadNothing) {
    const std::pair<DWORD, std::string> values[] = {
        {REG_DWORD, std::string("\x07\x00\x00\x00", 4)},
        {REG_SZ, "object TOptions\r\n  Interval 7\r\nend\r\n"},
        {REG_SZ, std::string("object TOptions Interval = 7 end", 32)},
        {REG_EXPAND_SZ, std::string("object TOptions Interval = 3 end\0Interval = 9", 46)},
    };
    const int expected[] = {4, 4, 7, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        SettingsKeyGuard key;
        Sandbox box;
        box.InstallProgram();
        WriteSettingsValue(values[i].first, values[i].second);
        RunOnce(box);
        EXPECT_EQ(ReadSettingsValue().data, WithInterval(expected[i]) + '\0') << i;
    }
}

TEST(SettingsTest, PlacingAndRemovingConfigCfgMovesTheStore) {
    SettingsKeyGuard key;
    Sandbox box;
    box.InstallProgram();
    WriteSettingsValue(REG_SZ, WithInterval(7));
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

TEST(SettingsTest, AFileCutInsideIntervalKeepsWhatCameBefore) {
    SettingsKeyGuard key;
    Sandbox box;
    box.InstallProgram();
    std::string file = kDefaultFile;
    file[131] = '\xEC'; // height -20
    file[192] = '\x09'; // interval 9
    box.WriteFile(L"Config.cfg", file.substr(0, 188));
    RunOnce(box);
    std::string expected = kDefaultFile;
    expected[131] = '\xEC';
    EXPECT_EQ(box.ReadFile(L"Config.cfg"), expected);
}

TEST(SettingsTest, AStoreEditedToTheOppositeSwitchesStores) {
    {
        SettingsKeyGuard key;
        Sandbox box;
        box.InstallProgram();
        WriteSettingsValue(REG_SZ,
                           "object TOptions\r\n  UseRegistry = False\r\n  Interval = 7\r\nend\r\n");
        RunOnce(box);
        EXPECT_TRUE(SettingsKeyExists()) << "the store read from stays as it was";
        std::string expected = kDefaultFile;
        expected[192] = '\x07';
        EXPECT_EQ(box.ReadFile(L"Config.cfg"), expected);
    }
    {
        SettingsKeyGuard key;
        Sandbox box;
        box.InstallProgram();
        box.WriteFile(L"Config.cfg", FileWithUseRegistry(true));
        RunOnce(box);
        EXPECT_EQ(box.ReadFile(L"Config.cfg"), FileWithUseRegistry(true)) << "as it was";
        EXPECT_EQ(ReadSettingsValue().data, kDefaultValue);
    }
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
            // Let go within the program's two seconds of retries, which
            // began a tenth of a second after the key.
            Sleep(700);
            CloseHandle(held);
            EXPECT_TRUE(WaitFor([&] { return run.Count(events::kSettingsSaved, box) == 1; }, 8000));
            EXPECT_EQ(run.Count(events::kErrorBox, box), 0u);
            Click(run.Button(L"E&xit"));
            EXPECT_EQ(run.program.WaitExit(), 0u);
            std::string expected = kDefaultFile;
            expected[192] = '\x08';
            EXPECT_EQ(box.ReadFile(L"Config.cfg"), expected);
        } else {
            HWND error = run.program.WaitMessageBox(15000);
            ASSERT_TRUE(error);
            EXPECT_EQ(MessageBoxText(error).rfind(L"Cannot create file ", 0), 0u);
            Press(Child(error, L"OK"));
            const std::wstring text = run.program.ExitThroughErrorBox();
            EXPECT_NE(text.find(L"Config.cfg."), std::wstring::npos);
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

// A Config.cfg held while the program starts could not be read: the run goes
// on with the defaults and never writes them over the user's file.
TEST(SettingsTest, AConfigFileLockedAcrossTheStartIsNeverWrittenOver) {
    SettingsKeyGuard key;
    Sandbox box;
    box.InstallProgram();
    std::string stored = kDefaultFile;
    stored[192] = '\x09';
    box.WriteFile(L"Config.cfg", stored);
    HANDLE held = CreateFileW(box.Path(L"Config.cfg").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Program program(box.Path(L"Tavimor.exe"));
    ASSERT_TRUE(program.WaitVisible(L"TfmMain", 15000));
    CloseHandle(held);
    program.LogOff();
    ASSERT_EQ(program.WaitExit(), 0u);
    EXPECT_EQ(box.ReadFile(L"Config.cfg"), stored);
}

} // namespace
