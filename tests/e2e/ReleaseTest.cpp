// The release as a user gets it: the per-user installer installs, upgrades and
// removes the shipped program and never takes what the user made; the
// portable zip runs wherever it is unpacked.
#include "Driver.h"

#include "base/WinApi.h"

#include <gtest/gtest.h>
#include <msi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <set>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr wchar_t kUpgradeCode[] = L"{2C2FBCB4-3433-4B9B-8423-7ED4E1D4EA8C}";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A folder of the build tree as Wine shows it (drive Z: is the Unix root).
std::wstring FromUnix(const char* path) {
    std::wstring wide = base::Utf8ToWide(path);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return L"Z:" + wide;
}

std::wstring Package(const char* which, const char* version) {
    return FromUnix(TAVIMOR_RELEASE_DIR) + L"\\" + base::Utf8ToWide(which) + L"\\Tavimor-" +
           base::Utf8ToWide(version) + L"-x64.msi";
}
const std::wstring kCurrent = Package("current", TAVIMOR_VERSION_TEXT_NOW);
const std::wstring kNext = Package("next", TAVIMOR_VERSION_TEXT_NEXT);

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        result = path;
    CoTaskMemFree(path);
    return result;
}
std::wstring InstallDir() {
    return KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Tavimor";
}
std::wstring Shortcut() {
    return KnownFolder(FOLDERID_Programs) + L"\\Tavimor.lnk";
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    const HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(f);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    const HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

// Every file under a folder, by its path inside it.
std::set<std::wstring> Tree(const std::wstring& folder, const std::wstring& prefix = L"") {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            for (const std::wstring& inner : Tree(folder + L"\\" + name, prefix + name + L"\\"))
                names.insert(inner);
        } else {
            names.insert(prefix + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// msiexec as a user runs it; its exit code.
DWORD Msiexec(const std::wstring& arguments) {
    std::wstring line = L"msiexec.exe " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return GetLastError();
    WaitForSingleObject(pi.hProcess, 120000);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// The installed products of this upgrade code. Windows Installer's library,
// with the many it loads, is taken only here: every other case starts the
// same test program without it.
std::vector<std::wstring> InstalledProducts() {
    static const auto enumRelated = base::SystemFunctionAs<decltype(&MsiEnumRelatedProductsW)>(
        L"msi.dll", "MsiEnumRelatedProductsW");
    std::vector<std::wstring> products;
    wchar_t code[39];
    for (DWORD i = 0; enumRelated(kUpgradeCode, 0, i, code) == ERROR_SUCCESS; ++i)
        products.push_back(code);
    return products;
}

std::wstring ProductInfo(const std::wstring& product, const wchar_t* property) {
    static const auto productInfo =
        base::SystemFunctionAs<decltype(&MsiGetProductInfoW)>(L"msi.dll", "MsiGetProductInfoW");
    wchar_t value[256] = L"";
    DWORD size = 256;
    productInfo(product.c_str(), property, value, &size);
    return value;
}

std::wstring RunValue() {
    wchar_t value[1024] = L"";
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Tavimor", RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return L"<none>";
    return value;
}

std::wstring FileVersion(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<char> block(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!size || !GetFileVersionInfoW(path.c_str(), 0, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length))
        return L"";
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." +
           std::to_wstring(LOWORD(info->dwFileVersionMS)) + L"." +
           std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." +
           std::to_wstring(LOWORD(info->dwFileVersionLS));
}

// The control window of a running copy of the given program file, and its
// process; null when none runs.
HWND RunningCopy(const std::wstring& exe, DWORD* pid = nullptr) {
    struct TSearch {
        const std::wstring* exe;
        HWND window;
        DWORD pid;
    } search{&exe, nullptr, 0};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(param);
            if (ClassOf(window) != L"TfmMain")
                return TRUE;
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, owner);
            if (!process)
                return TRUE;
            wchar_t image[MAX_PATH] = L"";
            DWORD size = MAX_PATH;
            const bool named = QueryFullProcessImageNameW(process, 0, image, &size);
            CloseHandle(process);
            if (!named || CompareStringOrdinal(image, -1, s->exe->c_str(), -1, TRUE) != CSTR_EQUAL)
                return TRUE;
            s->window = window;
            s->pid = owner;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (pid)
        *pid = search.pid;
    return search.window;
}

// Whether any process runs the given program file, whatever it shows.
bool ProcessRuns(const std::wstring& exe) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool runs = false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !runs;
         more = Process32NextW(snapshot, &entry)) {
        const HANDLE process =
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        wchar_t image[MAX_PATH] = L"";
        DWORD size = MAX_PATH;
        runs = QueryFullProcessImageNameW(process, 0, image, &size) &&
               CompareStringOrdinal(image, -1, exe.c_str(), -1, TRUE) == CSTR_EQUAL;
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return runs;
}

// What an installer that could not replace a file in use leaves: a renamed
// new file and a rename waiting for the next start of the system.
std::vector<std::wstring> LeftForARestart(const std::wstring& dir) {
    std::vector<std::wstring> left;
    for (const std::wstring& name : Tree(dir))
        if (name.size() > 4 && CompareStringOrdinal(name.c_str() + name.size() - 4, -1, L".tmp", -1,
                                                    TRUE) == CSTR_EQUAL)
            left.push_back(name);
    wchar_t pending[8192] = L"";
    DWORD size = sizeof pending - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                     L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, pending,
                     &size) == ERROR_SUCCESS) {
        for (const wchar_t* entry = pending; *entry; entry += lstrlenW(entry) + 1)
            if (std::wstring(entry).find(L"Tavimor") != std::wstring::npos)
                left.push_back(L"pending rename: " + std::wstring(entry));
    }
    return left;
}

const std::set<std::wstring> kShipped = {L"Tavimor.exe", L"Afirmace\\Klid.tvm",
                                         L"Afirmace\\Pr\u00E1ce.tvm", L"Afirmace\\Zdrav\u00ED.tvm"};

// Leaves no product, no program folder, no start entry and no settings
// behind, before and after each test.
class ReleaseTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        for (const std::wstring& product : InstalledProducts())
            Msiexec(L"/x " + product + L" /qn");
        RemoveTree(InstallDir());
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Tavimor");
    }
    SettingsKeyGuard key_; // the settings, before and after
};

TEST_F(ReleaseTest, InstallUpgradeAndRemoveKeepWhatTheUserMade) {
    // A silent install puts the program, the samples, the shortcut and the
    // start at sign-in where they belong.
    ASSERT_EQ(Msiexec(L"/i \"" + kCurrent + L"\" /qn"), 0u);
    const std::wstring dir = InstallDir();
    const std::wstring exe = dir + L"\\Tavimor.exe";
    EXPECT_EQ(Tree(dir), kShipped);
    EXPECT_TRUE(FileExists(Shortcut())) << base::WideToAnsi(Shortcut());
    EXPECT_EQ(RunValue(), L"\"" + exe + L"\" /tray");
    const std::vector<std::wstring> installed = InstalledProducts();
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(ProductInfo(installed[0], INSTALLPROPERTY_VERSIONSTRING),
              base::Utf8ToWide(TAVIMOR_VERSION_TEXT_NOW));
    EXPECT_EQ(ProductInfo(installed[0], INSTALLPROPERTY_PUBLISHER), L"Kelvara");
    EXPECT_EQ(ProductInfo(installed[0], INSTALLPROPERTY_PRODUCTNAME), L"Tavimor");

    // The installed program starts, shows its window, and ends as the
    // installer's restart manager asks it to, storing its settings.
    {
        Program program(exe);
        ASSERT_TRUE(program.WaitVisible(L"TfmMain"));
        program.LogOff(ENDSESSION_CLOSEAPP);
        EXPECT_EQ(program.WaitExit(), 0u);
    }
    ASSERT_TRUE(SettingsKeyExists());

    // What the user makes: a sample with a choice in it, a category of
    // their own, a settings file, a stored setting.
    const std::wstring klid = dir + L"\\Afirmace\\Klid.tvm";
    const std::string chosen = "-\r\nJsem klidn\xFD.\r\n-D\xFD"
                               "ch\xE1m zhluboka.\r\n";
    WriteBytes(klid, chosen);
    const std::wstring own = dir + L"\\Afirmace\\Moje.tvm";
    WriteBytes(own, "Moje afirmace\r\n");
    const std::wstring config = dir + L"\\Config.cfg";
    WriteBytes(config, "settings bytes");
    const std::string setting = "object Options: TOptions\r\n  Interval = 9\r\nend\r\n";
    WriteSettingsValue(REG_SZ, setting);
    const std::string stored = ReadSettingsValue().data;

    // A newer package replaces the program and keeps all of it.
    ASSERT_EQ(Msiexec(L"/i \"" + kNext + L"\" /qn"), 0u);
    EXPECT_EQ(FileVersion(exe), base::Utf8ToWide(TAVIMOR_VERSION_TEXT_NEXT));
    const std::vector<std::wstring> upgraded = InstalledProducts();
    ASSERT_EQ(upgraded.size(), 1u) << "the older product is gone";
    EXPECT_EQ(ProductInfo(upgraded[0], INSTALLPROPERTY_VERSIONSTRING),
              base::Utf8ToWide(TAVIMOR_VERSION_TEXT_NEXT));
    EXPECT_EQ(ReadBytes(klid), chosen);
    EXPECT_EQ(ReadBytes(own), "Moje afirmace\r\n");
    EXPECT_EQ(ReadBytes(config), "settings bytes");
    EXPECT_EQ(ReadSettingsValue().data, stored);
    EXPECT_TRUE(FileExists(Shortcut()));
    EXPECT_EQ(RunValue(), L"\"" + exe + L"\" /tray");

    // Removal takes the program, its shortcut and its start entry, and
    // leaves the categories, the settings file and the stored settings.
    ASSERT_EQ(Msiexec(L"/x \"" + kNext + L"\" /qn"), 0u);
    EXPECT_TRUE(InstalledProducts().empty());
    EXPECT_FALSE(FileExists(exe));
    EXPECT_FALSE(FileExists(Shortcut()));
    EXPECT_EQ(RunValue(), L"<none>");
    HKEY setup = nullptr;
    EXPECT_NE(
        RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kelvara\\Tavimor Setup", 0, KEY_READ, &setup),
        ERROR_SUCCESS)
        << "the installer's own key goes with it";
    if (setup)
        RegCloseKey(setup);
    EXPECT_EQ(Tree(dir), (std::set<std::wstring>{L"Afirmace\\Klid.tvm", L"Afirmace\\Moje.tvm",
                                                 L"Afirmace\\Pr\u00E1ce.tvm",
                                                 L"Afirmace\\Zdrav\u00ED.tvm", L"Config.cfg"}));
    EXPECT_EQ(ReadBytes(klid), chosen);
    EXPECT_EQ(ReadSettingsValue().data, stored);
}

// The program runs from sign-in on, so an upgrade meets it running: the
// installer asks it to end as at sign-out ("/exit"), replaces it in place
// and starts the new version into the notification area; a removal ends it
// the same way and leaves no program behind.
TEST_F(ReleaseTest, UpgradeAndRemovalEndTheRunningCopyAndTheUpgradeBringsItBack) {
    ASSERT_EQ(Msiexec(L"/i \"" + kCurrent + L"\" /qn"), 0u);
    const std::wstring dir = InstallDir();
    const std::wstring exe = dir + L"\\Tavimor.exe";
    ASSERT_FALSE(SettingsKeyExists());
    {
        Program old(exe);
        ASSERT_TRUE(old.WaitVisible(L"TfmMain"));
        ASSERT_EQ(Msiexec(L"/i \"" + kNext + L"\" /qn"), 0u) << "no restart needed";
        EXPECT_EQ(old.WaitExit(), 0u) << "it ended by itself, having saved";
    }
    EXPECT_TRUE(SettingsKeyExists()) << "what the old copy held is stored";
    EXPECT_EQ(FileVersion(exe), base::Utf8ToWide(TAVIMOR_VERSION_TEXT_NEXT));
    EXPECT_EQ(LeftForARestart(dir), std::vector<std::wstring>{});
    DWORD pid = 0;
    ASSERT_TRUE(WaitFor([&] { return RunningCopy(exe, &pid) != nullptr; }, 20000))
        << "the new version runs again";
    const HWND window = RunningCopy(exe);
    EXPECT_FALSE(Visible(window)) << "started into the notification area, no window";
    const std::wstring title =
        WordText(TWord::TitlePrefix) + base::Utf8ToWide(TAVIMOR_VERSION_TEXT_NEXT);
    EXPECT_TRUE(WaitFor([&] { return Caption(window).rfind(title, 0) == 0; }))
        << "the new version took its title: " << base::WideToAnsi(Caption(window));

    // Removal while it runs: the copy ends with 0 and its file goes.
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    ASSERT_TRUE(process);
    ASSERT_EQ(Msiexec(L"/x \"" + kNext + L"\" /qn"), 0u);
    EXPECT_EQ(WaitForSingleObject(process, 15000), WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(FileExists(exe));
    EXPECT_EQ(LeftForARestart(dir), std::vector<std::wstring>{});
    EXPECT_FALSE(ProcessRuns(exe)) << "nothing started it again";
}

// "/exit" without a running copy has nothing to end and says so; the
// installer's action reads that as "none ran" and starts nothing afterwards.
// The start at sign-in is a choice at the install that the upgrade keeps.
// (One install and upgrade for both: each costs many seconds under Wine.)
TEST_F(ReleaseTest, AnUpgradeWithoutARunningCopyStartsNoneAndKeepsTheStartChoice) {
    ASSERT_EQ(Msiexec(L"/i \"" + kCurrent + L"\" /qn STARTATSIGNIN=0"), 0u);
    const std::wstring exe = InstallDir() + L"\\Tavimor.exe";
    EXPECT_TRUE(FileExists(exe));
    EXPECT_EQ(RunValue(), L"<none>");
    {
        Program exit(exe, SW_SHOWNORMAL, L"/exit");
        EXPECT_EQ(exit.WaitExit(), static_cast<DWORD>(ERROR_NOT_FOUND));
    }
    ASSERT_EQ(Msiexec(L"/i \"" + kNext + L"\" /qn"), 0u);
    EXPECT_EQ(FileVersion(exe), base::Utf8ToWide(TAVIMOR_VERSION_TEXT_NEXT));
    // The installer starts a program before it returns, if it starts one.
    EXPECT_FALSE(ProcessRuns(exe));
    EXPECT_FALSE(SettingsKeyExists()) << "no copy ran to store anything";
    EXPECT_EQ(RunValue(), L"<none>") << "the choice outlives the upgrade";
}

TEST(ReleaseZipTest, HoldsTheProgramAndTheSamplesAndRunsWhereUnpacked) {
    SettingsKeyGuard key;
    const std::wstring dir = FromUnix(TAVIMOR_UNPACKED_DIR);
    ASSERT_EQ(Tree(dir), kShipped);
    const std::string sample = ReadBytes(dir + L"\\Afirmace\\Klid.tvm");
    {
        Program program(dir + L"\\Tavimor.exe");
        ASSERT_TRUE(program.WaitVisible(L"TfmMain"));
        program.LogOff();
        EXPECT_EQ(program.WaitExit(), 0u);
    }
    EXPECT_TRUE(SettingsKeyExists()) << "it ran and stored its settings";
    EXPECT_EQ(ReadBytes(dir + L"\\Afirmace\\Klid.tvm"), sample) << "an unchanged category stays";
}

} // namespace
