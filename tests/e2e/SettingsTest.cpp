// The settings survive restarts in the registry or in Config.cfg, move between
// the two, and a failed write loses neither store.
#include "DefaultForms.h"
#include "Driver.h"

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
    // An empty file chooses the file store: defaults, the key goes, a full file is written.
    box.WriteFile(L"Config.cfg", "");
    RunOnce(box);
    EXPECT_FALSE(SettingsKeyExists());
    EXPECT_EQ(box.ReadFile(L"Config.cfg"), kDefaultFile);
    RunOnce(box);
    EXPECT_EQ(box.ReadFile(L"Config.cfg"), kDefaultFile);
    // Without the file the registry is the store again, starting from defaults.
    DeleteFileW(box.Path(L"Config.cfg").c_str());
    RunOnce(box);
    EXPECT_EQ(ReadSettingsValue().data, kDefaultValue);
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
        EXPECT_FALSE(SettingsKeyExists());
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
        EXPECT_FALSE(box.Exists(L"Config.cfg"));
        EXPECT_EQ(ReadSettingsValue().data, kDefaultValue);
    }
}

TEST(SettingsTest, AConfigFileThatCannotBeReplacedKeepsItsContentAndTheRegistryCopy) {
    SettingsKeyGuard key;
    Sandbox box;
    box.InstallProgram();
    WriteSettingsValue(REG_SZ, WithInterval(7) + '\0');
    std::string old = kDefaultFile;
    old[192] = '\x09';
    box.WriteFile(L"Config.cfg", old);
    // Another program holds the file open and lets nobody replace it.
    HANDLE held =
        CreateFileW(box.Path(L"Config.cfg").c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Program program(box.Path(L"Tavimor.exe"));
    const std::wstring text = program.ExitThroughErrorBox();
    EXPECT_EQ(text.rfind(L"Cannot create file ", 0), 0u) << base::WideToAnsi(text);
    EXPECT_NE(text.find(L"Config.cfg."), std::wstring::npos);
    EXPECT_EQ(program.WaitExit(), 1u) << "a run whose settings were lost does not end as a success";
    CloseHandle(held);
    EXPECT_EQ(box.ReadFile(L"Config.cfg"), old);
    EXPECT_EQ(ReadSettingsValue().data, WithInterval(7) + '\0') << "as placed";
    // No half-written file is left behind.
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(box.Path(L"*.tmp").c_str(), &fd);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << base::WideToAnsi(fd.cFileName);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

TEST(SettingsTest, AConfigFileLockedByAnotherProgramLoadsDefaults) {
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
    ASSERT_TRUE(program.WaitVisible(L"TfmMain"));
    CloseHandle(held);
    program.LogOff();
    ASSERT_EQ(program.WaitExit(), 0u);
    EXPECT_EQ(box.ReadFile(L"Config.cfg"), kDefaultFile);
}

} // namespace
