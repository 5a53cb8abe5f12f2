#include "DefaultForms.h"
#include "MemoryOptionsStore.h"
#include "settings/ObjectForms.h"
#include "settings/OptionsFile.h"
#include "settings/kvOptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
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
}

// Two copies of the program (or the user's editor) share a store: a save reads
// it again and applies only what this run changed, so neither undoes the
// other, a store created meanwhile keeps what it got, and a store that could
// not be read keeps what it holds until it can.
TEST(OptionsTest, ASaveAppliesOnlyThisRunsChangesToWhatTheStoreHoldsNow) {
    const std::wstring exe = L"C:\\T\\Tavimor.exe", file = L"C:\\T\\Config.cfg";
    enum class Meanwhile { Nothing, OtherSetsInterval, Deleted, Damaged };
    struct Case {
        const char* name;
        bool storeAtStart; // a record with Flash 500
        bool heldAtStart;
        std::int32_t TSettingsRecord::*changed; // set to 99 by this run
        Meanwhile meanwhile;                    // another copy sets Interval 30
        bool heldAtSave;
        bool throws;
        int writes; // this run's
        int interval, flash, opacity;
    } cases[] = {
        {"other fields", true, false, &TSettingsRecord::Opacity, Meanwhile::OtherSetsInterval,
         false, false, 1, 30, 500, 99},
        {"the same field, the later save wins", true, false, &TSettingsRecord::Interval,
         Meanwhile::OtherSetsInterval, false, false, 1, 99, 500, 150},
        {"nothing changed", true, false, nullptr, Meanwhile::OtherSetsInterval, false, false, 0, 30,
         500, 150},
        {"created meanwhile, nothing changed", false, false, nullptr, Meanwhile::OtherSetsInterval,
         false, false, 0, 30, 20, 150},
        {"created meanwhile, a change", false, false, &TSettingsRecord::Opacity,
         Meanwhile::OtherSetsInterval, false, false, 1, 30, 20, 99},
        {"missing: the whole record", false, false, nullptr, Meanwhile::Nothing, false, false, 1, 4,
         20, 150},
        {"deleted meanwhile: the whole record", true, false, &TSettingsRecord::Opacity,
         Meanwhile::Deleted, false, false, 1, 4, 500, 99},
        {"damaged meanwhile: the whole record", true, false, &TSettingsRecord::Opacity,
         Meanwhile::Damaged, false, false, 1, 4, 500, 99},
        {"held at start, read at the save", true, true, &TSettingsRecord::Opacity,
         Meanwhile::OtherSetsInterval, false, false, 1, 30, 500, 99},
        {"held at start, nothing changed", true, true, nullptr, Meanwhile::Nothing, false, false, 0,
         4, 500, 150},
        {"held at start and at the save", true, true, &TSettingsRecord::Opacity, Meanwhile::Nothing,
         true, true, 0, 4, 500, 150},
        {"held at start and at the save, nothing changed", true, true, nullptr, Meanwhile::Nothing,
         true, false, 0, 4, 500, 150},
        {"held at the save only", true, false, &TSettingsRecord::Opacity, Meanwhile::Nothing, true,
         true, 0, 4, 500, 150},
    };
    for (const bool useRegistry : {true, false})
        for (const Case& c : cases) {
            const std::string what =
                std::string(c.name) + (useRegistry ? " (registry)" : " (file)");
            TMemoryOptionsStore store;
            auto copy = [&] {
                auto o = std::make_unique<TOptions>(exe, store);
                o->UseRegistry = useRegistry;
                return o;
            };
            if (c.storeAtStart) {
                auto first = copy();
                first->Flash = 500;
                first->Save();
            }
            store.refuseRead = c.heldAtStart;
            auto run = copy();
            run->Load();
            EXPECT_EQ(run->Flash, c.storeAtStart && !c.heldAtStart ? 500 : 20) << what;
            store.refuseRead = false;
            if (c.changed)
                (*run).*c.changed = 99;
            switch (c.meanwhile) {
            case Meanwhile::Nothing:
                break;
            case Meanwhile::OtherSetsInterval: {
                auto other = copy();
                other->Load();
                other->Interval = 30;
                other->Save();
                break;
            }
            case Meanwhile::Deleted:
                store.values.clear();
                store.files.clear();
                break;
            case Meanwhile::Damaged:
                if (useRegistry)
                    store.values.begin()->second = "junk";
                else
                    store.files.begin()->second = "junk";
                break;
            }
            store.refuseRead = c.heldAtSave;
            const int before = store.writes;
            if (c.throws) {
                EXPECT_THROW(run->Save(), ESettingsNotStored) << what;
                EXPECT_FALSE(run->LastFailure().empty()) << what;
            } else {
                EXPECT_NO_THROW(run->Save()) << what;
            }
            EXPECT_EQ(store.writes - before, c.writes) << what;
            store.refuseRead = false;
            auto after = copy();
            after->Load();
            EXPECT_EQ(after->Interval, c.interval) << what;
            EXPECT_EQ(after->Flash, c.flash) << what;
            EXPECT_EQ(after->Opacity, c.opacity) << what;
            // Once the store can be read, what was kept from a failed save is
            // stored; a save that stored it has nothing more to write.
            const int stored = store.writes;
            EXPECT_NO_THROW(run->Save()) << what;
            EXPECT_EQ(store.writes - stored, c.throws ? 1 : 0) << what;
            EXPECT_TRUE(run->LastFailure().empty()) << what;
        }
}

// A write that waits for a held file lets the windows answer, and the user
// may change a setting meanwhile: that change is not in the bytes being
// written, so it stays this run's change and the next save stores it.
TEST(OptionsTest, ASettingChangedWhileItsSaveWritesIsStoredByTheNext) {
    const std::wstring exe = L"C:\\T\\Tavimor.exe";
    for (const bool useRegistry : {true, false}) {
        SCOPED_TRACE(useRegistry ? "registry" : "file");
        TMemoryOptionsStore store;
        TOptions run(exe, store);
        run.UseRegistry = useRegistry;
        run.Load();
        run.Interval = 9;
        store.duringWrite = [&] {
            store.duringWrite = nullptr;
            run.Opacity = 200;
        };
        run.Save();
        TOptions written(exe, store);
        written.UseRegistry = useRegistry;
        written.Load();
        EXPECT_EQ(written.Interval, 9);
        EXPECT_EQ(written.Opacity, 150) << "the bytes the write began with";
        const int before = store.writes;
        run.Save();
        EXPECT_EQ(store.writes - before, 1) << "the change made during the write is still to store";
        TOptions after(exe, store);
        after.UseRegistry = useRegistry;
        after.Load();
        EXPECT_EQ(after.Interval, 9);
        EXPECT_EQ(after.Opacity, 200);
    }
}

// A later version's store (or one edited by hand) holds properties this
// version does not know: each is passed over with its value and everything
// else is read; a run that changed nothing leaves the store as it was, and a
// save keeps those properties where they stood, byte for byte around the
// setting it changed.
TEST(OptionsTest, PropertiesALaterVersionStoredAreReadPastAndKeptInPlace) {
    const std::wstring exe = L"C:\\T\\Tavimor.exe", file = L"C:\\T\\Config.cfg";
    const std::string value = "\\Software\\Kelvara\\Tavimor|Options";
    // Unknown before Interval and after the last setting, inside the font,
    // and of every kind of value the forms hold.
    auto later = [](bool useRegistry, int flash) {
        std::string text = DefaultTextWith({{"UseRegistry", useRegistry ? "True" : "False"},
                                            {"Interval", "9"},
                                            {"Flash", std::to_string(flash)},
                                            {"Opacity", "200"}});
        auto insert = [&](const char* before, const char* lines) {
            text.insert(text.find(before), lines);
        };
        insert("  Interval", "  ShowWhen = 3\r\n");
        insert("  BannerFont.Height", "  BannerFont.Quality = ClearType\r\n");
        insert("end\r\n", "  Later.Parts = [a, b]\r\n"
                          "  Later.Name = 'P'#237'smo'\r\n"
                          "  Later.Ratio = 1.5\r\n"
                          "  Later.List = (1 'a' (x))\r\n"
                          "  Later.Data = {0AFF}\r\n"
                          "  Later.Items = <item a = 1 end item [2] b = (2) end>\r\n"
                          "  Later.Big = 4294967296\r\n"
                          "  Later.None = nil\r\n");
        return text;
    };
    for (const bool useRegistry : {true, false}) {
        SCOPED_TRACE(useRegistry ? "registry" : "file");
        auto stored = [&](int flash) {
            const std::string text = later(useRegistry, flash);
            return useRegistry ? text : BuildConfigFile(TextToBinary(text));
        };
        TMemoryOptionsStore store;
        std::string& held = useRegistry ? store.values[value] : store.files[file];
        held = stored(20);
        TOptions o(exe, store);
        o.Load();
        EXPECT_EQ(o.Interval, 9);
        EXPECT_EQ(o.Opacity, 200);
        EXPECT_EQ(o.BannerFont().Height, -11) << "read past the font's unknown attribute";
        EXPECT_EQ(o.UseRegistry, useRegistry);
        o.Save();
        EXPECT_EQ(store.writes, 0) << "a run that changed nothing writes nothing";
        o.Flash = 70;
        o.Save();
        EXPECT_EQ(store.writes, 1);
        EXPECT_EQ(held, stored(70)) << "only the changed setting differs";
    }
}

// Two copies save at the same moment, each a setting of its own: the second
// reads the store while the first sits between its read and its write. With
// the store held for the whole read and write, the second waits and lays its
// change over the first's; without a hold the first's write takes the
// second's change back.
TEST(OptionsTest, TwoSavesAtOnceKeepBothChangesOnlyWhileTheStoreIsHeld) {
    const std::wstring exe = L"C:\\T\\Tavimor.exe";
    for (const bool useRegistry : {true, false})
        for (const bool held : {true, false}) {
            SCOPED_TRACE(std::string(useRegistry ? "registry" : "file") +
                         (held ? ", held" : ", without a hold"));
            TMemoryOptionsStore store;
            store.holdsNothing = !held;
            auto copy = [&] {
                auto o = std::make_unique<TOptions>(exe, store);
                o->UseRegistry = useRegistry;
                o->Save(); // the store, sound
                o->Load();
                return o;
            };
            auto first = copy();
            auto second = copy();
            first->Interval = 30;
            second->Flash = 500;
            std::atomic<bool> secondStarted{false}, secondDone{false};
            std::thread other;
            store.afterRead = [&] {
                if (secondStarted.exchange(true))
                    return; // the second's own read
                // Between the first's read and its write, the second saves;
                // on once it waits for the store or has written.
                other = std::thread([&] {
                    second->Save();
                    secondDone = true;
                });
                while (store.waitedForHold == 0 && !secondDone)
                    std::this_thread::yield();
            };
            first->Save();
            other.join();
            store.afterRead = nullptr;
            EXPECT_EQ(store.waitedForHold > 0, held) << "the second waited for the first";
            TOptions after(exe, store);
            after.UseRegistry = useRegistry;
            after.Load();
            EXPECT_EQ(after.Interval, 30) << "the first copy's change";
            EXPECT_EQ(after.Flash == 500, held) << "the second copy's change, lost unheld";
        }
}

// A store held at start is read again when the user first looks: the stored
// settings come in, and what this run changed meanwhile stays its own. The
// failure of a save names the store.
TEST(OptionsTest, AStoreHeldAtStartIsReadAgainAndAFailedSaveNamesIt) {
    const std::wstring exe = L"C:\\T\\Tavimor.exe";
    for (const bool useRegistry : {true, false}) {
        TMemoryOptionsStore store;
        {
            TOptions first(exe, store);
            first.UseRegistry = useRegistry;
            first.Interval = 30;
            first.Flash = 500;
            first.Save();
        }
        store.refuseRead = true;
        TOptions o(exe, store);
        o.UseRegistry = useRegistry;
        o.Load();
        EXPECT_TRUE(o.Unreadable());
        EXPECT_EQ(o.Interval, 4);
        EXPECT_FALSE(o.ReadAgainIfUnreadable()) << "still held";
        o.Flash = 700;
        try {
            o.Save();
            ADD_FAILURE() << "a change that cannot be stored is told";
        } catch (const ESettingsNotStored& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(useRegistry
                                       ? "HKEY_CURRENT_USER\\Software\\Kelvara\\Tavimor\\Options"
                                       : "C:\\T\\Config.cfg"),
                      std::string::npos)
                << message;
        }
        store.refuseRead = false;
        EXPECT_TRUE(o.ReadAgainIfUnreadable());
        EXPECT_FALSE(o.Unreadable());
        EXPECT_EQ(o.Interval, 30) << "the stored setting";
        EXPECT_EQ(o.Flash, 700) << "this run's change";
        EXPECT_FALSE(o.ReadAgainIfUnreadable()) << "read once";
        o.Save();
        TOptions after(exe, store);
        after.UseRegistry = useRegistry;
        after.Load();
        EXPECT_EQ(after.Interval, 30);
        EXPECT_EQ(after.Flash, 700);
    }
}

// What a start reads from a store as placed by hand or by another program, and
// what its save then leaves there (the registry value is compared as the
// program's text; the file byte for byte).
TEST(OptionsTest, AStoreAsPlacedIsReadAndWhatTheSaveLeaves) {
    const std::wstring exe = L"C:\\T\\Tavimor.exe", file = L"C:\\T\\Config.cfg";
    const std::string value = "\\Software\\Kelvara\\Tavimor|Options";
    std::string cutFile = kDefaultFile;
    cutFile[131] = '\xEC'; // height -20
    cutFile[192] = '\x09'; // interval 9
    cutFile.resize(188);   // inside the Interval entry
    std::string heightFile = kDefaultFile;
    heightFile[131] = '\xEC';
    std::string interval7File = kDefaultFile;
    interval7File[192] = '\x07';
    std::string registryFile = kDefaultFile;
    registryFile[44] = '\x09'; // UseRegistry true
    const char* none = "(none)";
    struct Case {
        const char* name;
        const char* registry; // as placed; none: no value
        std::string file;     // as placed; empty: no file
        int interval, height; // as read
        bool useRegistry;     // as read
        std::string registryAfter, fileAfter;
    } cases[] = {
        // A sound store that this run did not change is left as it was.
        {"registry text of one entry", "object TOptions\r\n  Interval = 7\r\nend\r\n", "", 7, -11,
         true, "object TOptions\r\n  Interval = 7\r\nend\r\n", ""},
        {"text on one line", "object TOptions Interval = 7 end", "", 7, -11, true,
         "object TOptions Interval = 7 end", ""},
        // A damaged one is repaired with the whole record.
        {"syntax error", "object TOptions\r\n  Interval 7\r\nend\r\n", "", 4, -11, true,
         kDefaultText, ""},
        {"file cut inside Interval", none, cutFile, 4, -20, false, none, heightFile},
        // A store edited to name the other one: the other is written whole,
        // the one read from stays as it was.
        {"registry names the file",
         "object TOptions\r\n  UseRegistry = False\r\n  Interval = 7\r\nend\r\n", "", 7, -11, false,
         "object TOptions\r\n  UseRegistry = False\r\n  Interval = 7\r\nend\r\n", interval7File},
        {"file names the registry", none, registryFile, 4, -11, true, kDefaultText, registryFile},
    };
    for (const Case& c : cases) {
        TMemoryOptionsStore store;
        if (c.registry != none)
            store.values[value] = c.registry;
        if (!c.file.empty())
            store.files[file] = c.file;
        for (int run = 0; run < 2; ++run) { // and a restart reads the same
            TOptions o(exe, store);
            o.Load();
            EXPECT_EQ(o.Interval, c.interval) << c.name << " run " << run;
            EXPECT_EQ(o.BannerFont().Height, c.height) << c.name << " run " << run;
            EXPECT_EQ(o.UseRegistry, c.useRegistry) << c.name << " run " << run;
            o.Save();
            EXPECT_EQ(store.values.count(value) ? store.values[value] : none, c.registryAfter)
                << c.name;
            EXPECT_EQ(store.files.count(file) ? store.files[file] : "", c.fileAfter) << c.name;
        }
    }
}

} // namespace
