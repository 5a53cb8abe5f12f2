// The settings' stores as Windows keeps them, driven directly: registry values
// of every kind, a missing key, a file held by another program, a folder where
// the file would be. The registry cases use a key of their own, so that they
// never meet a running copy's settings; the record reaches it through a store
// that only moves the key.
#include "settings/OptionsStorage.h"

#include "DefaultForms.h"
#include "base/Files.h"
#include "base/Retry.h"
#include "base/WinApi.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

const std::string kTestKey = "\\Software\\Kelvara\\TavimorStoreTest";
const wchar_t kTestSubKey[] = L"Software\\Kelvara\\TavimorStoreTest";

void RemoveTestKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestSubKey);
}

void PlaceValue(DWORD type, const std::string& data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTestSubKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Options", 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

// The raw value: its type and bytes as stored (not NUL-ended for the caller,
// as RegGetValue would), or type REG_NONE when it is missing.
std::pair<DWORD, std::string> RawValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kTestSubKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {REG_NONE, ""};
    DWORD type = REG_NONE;
    char data[4096];
    DWORD size = sizeof data;
    const LONG rc =
        RegQueryValueExA(key, "Options", nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return {REG_NONE, ""};
    return {type, std::string(data, size)};
}

// A folder of its own under the temporary folder, removed with what is in it.
class TempFolder {
public:
    TempFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + L"TavimorStoreTest" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempFolder() {
        const std::wstring pattern = path_ + L"\\*";
        WIN32_FIND_DATAW fd;
        const HANDLE find = FindFirstFileW(pattern.c_str(), &fd);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring child = path_ + L"\\" + fd.cFileName;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryW(child.c_str());
                else
                    DeleteFileW(child.c_str());
            } while (FindNextFileW(find, &fd));
            FindClose(find);
        }
        RemoveDirectoryW(path_.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::wstring Path(const wchar_t* name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// The system's store with the record's key moved to the test's own.
class MovedKeyStore final : public TOptionsStore {
public:
    std::string ReadRegistryText(const std::string&, const std::string& value) override {
        return system_.ReadRegistryText(kTestKey, value);
    }
    bool WriteRegistryText(const std::string&, const std::string& value,
                           const std::string& text) override {
        return system_.WriteRegistryText(kTestKey, value, text);
    }
    void RemoveRegistryKey(const std::string&) override { system_.RemoveRegistryKey(kTestKey); }
    bool HasFile(const std::wstring& path) override { return system_.HasFile(path); }
    std::string ReadFileBytes(const std::wstring& path) override {
        return system_.ReadFileBytes(path);
    }
    void WriteFileBytes(const std::wstring& path, std::string_view bytes) override {
        system_.WriteFileBytes(path, bytes);
    }
    void RemoveFile(const std::wstring& path) override { system_.RemoveFile(path); }
    std::unique_ptr<TStoreHold> HoldRegistryKey(const std::string&) override {
        return system_.HoldRegistryKey(kTestKey);
    }
    std::unique_ptr<TStoreHold> HoldFile(const std::wstring& path) override {
        return system_.HoldFile(path);
    }

private:
    TSystemOptionsStore system_;
};

struct OptionsStoreTest : ::testing::Test {
    // The waits for a held file are counted, not slept: their schedule is
    // the file layer's own (FilesTest); here what matters is what the store
    // makes of a file that stays held after them.
    void SetUp() override {
        RemoveTestKey();
        SetFileRetryPause([this](unsigned) { ++pauses; });
    }
    void TearDown() override {
        SetFileRetryPause(nullptr);
        RemoveTestKey();
    }
    TSystemOptionsStore store;
    std::size_t pauses = 0;
};

// A value is text up to its first NUL, whatever its length says; a missing
// key, value or data is empty; a value of another type is not the store's and
// raises an error that is not "held by another".
TEST_F(OptionsStoreTest, RegistryValuesReadAsTextOrRaise) {
    EXPECT_EQ(store.ReadRegistryText(kTestKey, "Options"), "") << "no key";
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
        const char* text; // null: raises
    } cases[] = {
        {"text with its NUL", REG_SZ, std::string("abc\0", 4), "abc"},
        {"text without a NUL", REG_SZ, "abc", "abc"},
        {"expandable, cut at the first NUL", REG_EXPAND_SZ, std::string("a%PATH%\0b", 9),
         "a%PATH%"},
        {"no data, any type", REG_BINARY, "", ""},
        {"a number", REG_DWORD, std::string("\x07\0\0\0", 4), nullptr},
        {"bytes", REG_BINARY, "abc", nullptr},
    };
    for (const Case& c : cases) {
        RemoveTestKey();
        PlaceValue(c.type, c.data);
        if (c.text) {
            EXPECT_EQ(store.ReadRegistryText(kTestKey, "Options"), c.text) << c.name;
            continue;
        }
        try {
            store.ReadRegistryText(kTestKey, "Options");
            ADD_FAILURE() << c.name << ": read";
        } catch (const EStoreUnreadable&) {
            ADD_FAILURE() << c.name << ": taken for a held store";
        } catch (const Exception&) {
        }
    }
    RemoveTestKey();
    PlaceValue(REG_SZ, "x");
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, kTestSubKey, 0, KEY_SET_VALUE, &key);
    RegDeleteValueW(key, L"Options");
    RegCloseKey(key);
    EXPECT_EQ(store.ReadRegistryText(kTestKey, "Options"), "") << "a key without the value";
}

TEST_F(OptionsStoreTest, TheRegistryTextIsWrittenAsTextWithItsNulAndTheKeyGoesWhole) {
    EXPECT_TRUE(store.WriteRegistryText(kTestKey, "Options", "object TOptions\r\nend\r\n"));
    EXPECT_EQ(RawValue(), std::make_pair(static_cast<DWORD>(REG_SZ),
                                         std::string("object TOptions\r\nend\r\n\0", 23)));
    EXPECT_EQ(store.ReadRegistryText(kTestKey, "Options"), "object TOptions\r\nend\r\n");
    store.RemoveRegistryKey(kTestKey);
    EXPECT_EQ(RawValue().first, static_cast<DWORD>(REG_NONE));
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kTestSubKey, 0, KEY_READ, &key), ERROR_SUCCESS);
}

// Values placed by hand: what a start reads, and what its save leaves. A
// value that is not text is repaired with the whole record; a sound one that
// the run did not change stays as placed.
TEST_F(OptionsStoreTest, OddRegistryValuesLoadWhatTheyCanAndOnlyDamageIsRewritten) {
    TempFolder folder;
    const std::string placedText("object TOptions Interval = 3 end\0Interval = 9", 46);
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
        int interval;
        bool repaired;
    } cases[] = {
        {"a number", REG_DWORD, std::string("\x07\0\0\0", 4), 4, true},
        {"a syntax error", REG_SZ, "object TOptions\r\n  Interval 7\r\nend\r\n", 4, true},
        {"one line without a NUL", REG_SZ, "object TOptions Interval = 7 end", 7, false},
        {"expandable, up to its NUL", REG_EXPAND_SZ, placedText, 3, false},
    };
    for (const Case& c : cases) {
        RemoveTestKey();
        PlaceValue(c.type, c.data);
        const auto placed = RawValue();
        MovedKeyStore moved;
        TOptions o(folder.Path(L"Tavimor.exe"), moved);
        o.Load();
        EXPECT_EQ(o.Interval, c.interval) << c.name;
        EXPECT_FALSE(o.Unreadable()) << c.name;
        o.Save();
        if (c.repaired)
            EXPECT_EQ(RawValue(),
                      std::make_pair(static_cast<DWORD>(REG_SZ), std::string(kDefaultText) + '\0'))
                << c.name;
        else
            EXPECT_EQ(RawValue(), placed) << c.name;
    }
}

// The file's presence chooses the store, and a folder of that name is no file.
TEST_F(OptionsStoreTest, OnlyAFileNamedConfigCfgChoosesTheFileStore) {
    TempFolder folder;
    const std::wstring exe = folder.Path(L"Tavimor.exe"), config = folder.Path(L"Config.cfg");
    ASSERT_TRUE(CreateDirectoryW(config.c_str(), nullptr));
    EXPECT_FALSE(store.HasFile(config));
    EXPECT_TRUE(TOptions(exe, store).UseRegistry);
    ASSERT_TRUE(RemoveDirectoryW(config.c_str()));
    EXPECT_FALSE(store.HasFile(config));
    WriteBytes(config, "");
    EXPECT_TRUE(store.HasFile(config));
    EXPECT_FALSE(TOptions(exe, store).UseRegistry);
}

// A file that another program holds for writing cannot be read: the store says
// so (it still holds the user's settings), and the record never writes over
// it. Held only for reading, it reads; a missing file is no held one either.
TEST_F(OptionsStoreTest, AHeldConfigFileIsUnreadableAndNeverWrittenOver) {
    TempFolder folder;
    const std::wstring exe = folder.Path(L"Tavimor.exe"), config = folder.Path(L"Config.cfg");
    std::string stored = kDefaultFile;
    stored[192] = '\x09'; // interval 9
    WriteBytes(config, stored);
    {
        const HANDLE reader =
            CreateFileW(config.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        EXPECT_EQ(store.ReadFileBytes(config), stored) << "others may read";
        CloseHandle(reader);
    }
    const HANDLE writer = CreateFileW(config.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_THROW(store.ReadFileBytes(config), EStoreUnreadable);
    EXPECT_EQ(pauses, RetryPauses().size()) << "waited for the holder to let go first";
    TOptions o(exe, store);
    ASSERT_FALSE(o.UseRegistry);
    o.Load();
    EXPECT_TRUE(o.Unreadable());
    EXPECT_EQ(o.Interval, 4);
    o.Opacity = 99;
    EXPECT_THROW(o.Save(), ESettingsNotStored) << "the change is told, not dropped";
    CloseHandle(writer);
    EXPECT_TRUE(o.ReadAgainIfUnreadable());
    EXPECT_EQ(o.Interval, 9);
    o.Save();
    TOptions after(exe, store);
    after.Load();
    EXPECT_EQ(after.Interval, 9) << "the user's setting stays";
    EXPECT_EQ(after.Opacity, 99) << "and this run's change is stored";
    DeleteFileW(config.c_str());
    EXPECT_THROW(store.ReadFileBytes(config), EStoreUnreadable);
}

TEST_F(OptionsStoreTest, TheFileIsReplacedWholeOrLeftAsItWas) {
    TempFolder folder;
    const std::wstring config = folder.Path(L"Config.cfg");
    store.WriteFileBytes(config, "first");
    store.WriteFileBytes(config, "second, longer");
    EXPECT_EQ(store.ReadFileBytes(config), "second, longer");
    const HANDLE writer =
        CreateFileW(config.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_THROW(store.WriteFileBytes(config, "third"), Exception);
    CloseHandle(writer);
    EXPECT_EQ(store.ReadFileBytes(config), "second, longer");
    store.RemoveFile(config);
    EXPECT_FALSE(store.HasFile(config));
}

} // namespace

namespace {
// Whether a save of another thread (as of another copy) stores its change
// while this one holds the file: the other's wait is bounded, and a save
// that cannot hold the store is told, naming it, with its change kept.
std::string SaveBeside(TOptionsStore& store, const std::wstring& exe) {
    std::string told;
    std::thread other([&] {
        TOptions o(exe, store);
        o.Load();
        o.Flash = 500;
        try {
            o.Save();
        } catch (const ESettingsNotStored& e) {
            told = e.what();
        }
    });
    other.join();
    return told;
}
} // namespace

// Config.cfg is held by its folder's identity and its name, whatever path
// spells them, and not by the file's own identity: every save puts a new
// file in its place. Another folder's file is another store.
TEST_F(OptionsStoreTest, AConfigFileIsHeldByItsFolderWhateverPathReachesIt) {
    TempFolder folder;
    const std::wstring config = folder.Path(L"Config.cfg"), elsewhere = folder.Path(L"Other");
    WriteBytes(config, kDefaultFile);
    CreateDirectoryW(elsewhere.c_str(), nullptr);
    WriteBytes(elsewhere + L"\\Config.cfg", kDefaultFile);
    std::wstring otherSpelling = folder.Path(L".\\CONFIG.cfg");
    CharLowerBuffW(otherSpelling.data(), static_cast<DWORD>(otherSpelling.size()));
    {
        const auto hold = store.HoldFile(otherSpelling);
        store.WriteFileBytes(config, kDefaultFile); // a new file in its place
        EXPECT_EQ(SaveBeside(store, elsewhere + L"\\Tavimor.exe"), "") << "another store";
        const std::string told = SaveBeside(store, folder.Path(L"Tavimor.exe"));
        EXPECT_NE(told.find(WideToWtf8(config)), std::string::npos) << told;
        EXPECT_NE(told.find(SystemErrorText(ERROR_TIMEOUT)), std::string::npos) << told;
        EXPECT_EQ(store.ReadFileBytes(config), kDefaultFile) << "not written while held";
    }
    EXPECT_EQ(SaveBeside(store, folder.Path(L"Tavimor.exe")), "") << "let go";
    TOptions after(folder.Path(L"Tavimor.exe"), store);
    after.Load();
    EXPECT_EQ(after.Flash, 500);
    DeleteFileW((elsewhere + L"\\Config.cfg").c_str());
}
