#include "MemoryOptionsStore.h"
#include "settings/ObjectForms.h"
#include "settings/OptionsFile.h"
#include "settings/kvOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OptionsTest, FreshRecordHoldsTheDefaults) {
    TMemoryOptionsStore store;
    const TOptions o(L"C:\\Program Files\\Tavimor\\Tavimor.exe", store);
    EXPECT_TRUE(o.UseRegistry);
    EXPECT_EQ(o.Interval, 4);
    EXPECT_EQ(o.Flash, 20);
    EXPECT_EQ(o.Method, dmFlash);
    EXPECT_EQ(o.Select, soSequential);
    EXPECT_EQ(o.Opacity, 150);
    EXPECT_EQ(o.Position, bpCursor);
    EXPECT_EQ(o.BannerFont(), TFont());
    EXPECT_EQ(o.RootKey, TRootKey::CurrentUser);
    EXPECT_EQ(o.RegistryKey, "\\Software\\Kelvara\\Tavimor");
    EXPECT_EQ(o.RegistryValue, "Options");
    EXPECT_EQ(o.ConfigFile, L"C:\\Program Files\\Tavimor\\Config.cfg");
}

TEST(OptionsTest, ConfigFileBesideTheExecutable) {
    struct Case {
        const wchar_t* exe;
        const wchar_t* config;
    } cases[] = {
        {L"C:\\a.b\\Tavimor.exe", L"C:\\a.b\\Config.cfg"},
        {L"C:Tavimor.exe", L"C:Config.cfg"},
        {L"\\\\server\\share\\T.exe", L"\\\\server\\share\\Config.cfg"},
        {L"Tavimor.exe", L"Config.cfg"},
        {L"C:\\Jiří Novák\\Tavimor.exe", L"C:\\Jiří Novák\\Config.cfg"},
    };
    TMemoryOptionsStore store;
    for (const Case& c : cases)
        EXPECT_EQ(TOptions(c.exe, store).ConfigFile, c.config);
}

TEST(OptionsTest, AnExistingConfigFileChoosesTheFileStore) {
    TMemoryOptionsStore store;
    store.files[L"C:\\T\\Config.cfg"] = "";
    EXPECT_FALSE(TOptions(L"C:\\T\\Tavimor.exe", store).UseRegistry);
    EXPECT_TRUE(TOptions(L"C:\\U\\Tavimor.exe", store).UseRegistry) << "another folder's file";
}

TEST(OptionsTest, SetDefaultsLeavesPositionFontAndStoreAlone) {
    TMemoryOptionsStore store;
    store.files[L"C:\\T\\Config.cfg"] = "";
    TOptions o(L"C:\\T\\Tavimor.exe", store);
    TFont font;
    font.SetName("Arial");
    o.SetBannerFont(font);
    o.Position = bpCustom;
    o.Interval = -5;
    o.Flash = 0;
    o.Method = 7;
    o.Select = 9;
    o.Opacity = 400;
    o.SetDefaults();
    EXPECT_EQ(o.Interval, 4);
    EXPECT_EQ(o.Flash, 20);
    EXPECT_EQ(o.Method, dmFlash);
    EXPECT_EQ(o.Select, soSequential);
    EXPECT_EQ(o.Opacity, 150);
    EXPECT_EQ(o.Position, bpCustom);
    EXPECT_EQ(o.BannerFont().Name(), "Arial");
    EXPECT_FALSE(o.UseRegistry);
}

TEST(OptionsTest, BannerFontIsACopy) {
    TMemoryOptionsStore store;
    TOptions o(L"C:\\T\\Tavimor.exe", store);
    TFont dialogFont;
    dialogFont.SetName("Verdana");
    dialogFont.Height = -30;
    o.SetBannerFont(dialogFont);
    dialogFont.SetName("Courier New");
    dialogFont.Height = -8;
    EXPECT_EQ(o.BannerFont().Name(), "Verdana");
    EXPECT_EQ(o.BannerFont().Height, -30);
}

// Saving writes the store the record names and never touches the other;
// loading reads the named store and keeps the defaults whatever goes wrong.
TEST(OptionsTest, SaveWritesTheNamedStoreFirstAndLoadReadsIt) {
    const std::wstring exe = L"C:\\T\\Tavimor.exe", file = L"C:\\T\\Config.cfg";
    const std::string value = "\\Software\\Kelvara\\Tavimor|Options";
    struct Case {
        const char* name;
        bool useRegistry, refuseKey, refuseValue, refuseFile;
        bool throws, registryWritten, fileWritten, registryKept, fileKept;
    } cases[] = {
        {"registry", true, false, false, false, false, true, false, false, true},
        {"file", false, false, false, false, false, false, true, true, false},
        {"registry key refused", true, true, false, false, false, false, false, true, true},
        {"registry value refused", true, false, true, false, true, false, false, true, true},
        {"file refused", false, false, false, true, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        TMemoryOptionsStore store;
        store.values[value] = "old";
        store.files[file] = "old";
        TOptions o(exe, store);
        o.UseRegistry = c.useRegistry;
        o.Interval = 9;
        store.refuseKey = c.refuseKey;
        store.refuseValue = c.refuseValue;
        store.refuseFile = c.refuseFile;
        if (c.throws)
            EXPECT_THROW(o.Save(), Exception) << c.name;
        else
            EXPECT_NO_THROW(o.Save()) << c.name;
        const std::string text = store.values.count(value) ? store.values[value] : "";
        const std::string bytes = store.files.count(file) ? store.files[file] : "";
        EXPECT_EQ(text == o.SaveToText(), c.registryWritten) << c.name;
        EXPECT_EQ(text == "old", c.registryKept) << c.name;
        EXPECT_EQ(bytes == BuildConfigFile(WriteBinaryForm(o)), c.fileWritten) << c.name;
        EXPECT_EQ(bytes == "old", c.fileKept) << c.name;
        if (c.registryWritten || c.fileWritten) {
            store.refuseKey = false;
            // The file's presence names the store: gone, the registry is read.
            if (c.useRegistry)
                store.files.erase(file);
            TOptions again(exe, store);
            EXPECT_EQ(again.UseRegistry, c.useRegistry) << c.name;
            again.Load();
            EXPECT_EQ(again.Interval, 9) << c.name;
        }
    }
    // Junk in either store leaves the defaults; nothing escapes the load.
    TMemoryOptionsStore junk;
    junk.values[value] = "object X: TOptions\r\n  Interval = \r\nend";
    TOptions fromRegistry(exe, junk);
    EXPECT_NO_THROW(fromRegistry.Load());
    EXPECT_EQ(fromRegistry.Interval, 4);
    junk.files[file] = "not a config file";
    TOptions fromFile(exe, junk);
    EXPECT_NO_THROW(fromFile.Load());
    EXPECT_EQ(fromFile.Interval, 4);
}

// Another copy of the program, or the user, may hold or change a store while
// this run lasts: a store is written only when this run would change what it
// holds, and never when it was there but could not be read.
TEST(OptionsTest, AStoreIsWrittenOnlyToChangeItAndNeverOverWhatCouldNotBeRead) {
    const std::wstring exe = L"C:\\T\\Tavimor.exe", file = L"C:\\T\\Config.cfg";
    const std::string value = "\\Software\\Kelvara\\Tavimor|Options";
    {
        TMemoryOptionsStore store;
        TOptions first(exe, store);
        first.Interval = 9;
        first.Save();
        ASSERT_EQ(store.writes, 1);
        TOptions o(exe, store);
        o.Load();
        o.Save();
        EXPECT_EQ(store.writes, 1) << "nothing changed, nothing written";
        // Another copy stores a change; this one, unchanged, leaves it.
        TOptions other(exe, store);
        other.Load();
        other.Select = soRandom;
        other.Save();
        EXPECT_EQ(store.writes, 2);
        o.Save();
        EXPECT_EQ(store.writes, 2) << "the other copy's change stays";
        o.Opacity = 99;
        o.Save();
        o.Save();
        EXPECT_EQ(store.writes, 3) << "a change is stored once";
    }
    for (const bool useRegistry : {true, false}) {
        TMemoryOptionsStore store;
        if (!useRegistry)
            store.files[file] = "the user's settings";
        else
            store.values[value] = "the user's settings";
        store.refuseRead = true;
        TOptions o(exe, store);
        ASSERT_EQ(o.UseRegistry, useRegistry);
        o.Load();
        EXPECT_EQ(o.Interval, 4) << "the defaults, as for any store that cannot be read";
        store.refuseRead = false;
        o.Interval = 7;
        o.Save();
        EXPECT_EQ(store.writes, 0) << useRegistry << ": never written over";
        // Junk that was read is repaired.
        TOptions repaired(exe, store);
        repaired.Load();
        repaired.Save();
        EXPECT_EQ(store.writes, 1) << useRegistry;
    }
}

} // namespace
