// Where the settings live between runs: a text value in the current user's
// registry, or "Config.cfg" beside the executable.
#include "settings/OptionsStorage.h"

#include "base/Files.h"
#include "base/Paths.h"
#include "base/Retry.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"
#include "base/WinApi.h"

#include <vector>

namespace {

struct KeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// The leading backslash only says the path starts at the root key.
std::string SubKey(const std::string& path) {
    return !path.empty() && path[0] == '\\' ? path.substr(1) : path;
}

// Text up to its first NUL; a missing value or one without data is empty.
std::string ReadText(HKEY key, const std::string& name) {
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
        if (rc == ERROR_FILE_NOT_FOUND || (rc == ERROR_SUCCESS && size == 0))
            return {};
        if (rc != ERROR_SUCCESS)
            throw EStoreUnreadable("Failed to get data for '" + name + "'");
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            throw Exception("Invalid data type for '" + name + "'");
        // One byte more than asked, so that data without its NUL still ends.
        std::vector<char> data(static_cast<std::size_t>(size) + 1, '\0');
        DWORD got = size;
        rc = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &got);
        if (rc == ERROR_MORE_DATA)
            continue; // it grew in between
        if (rc != ERROR_SUCCESS)
            throw EStoreUnreadable("Failed to get data for '" + name + "'");
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            throw Exception("Invalid data type for '" + name + "'");
        data[std::min<std::size_t>(got, size)] = '\0';
        return std::string(data.data());
    }
}

// The test build can mark each read and hold the store a while after it, so
// that a test can have another copy's save come between a read and its write.
void Read() {
    if (!TestBuild())
        return;
    TestEvent(events::kSettingsRead);
    if (const unsigned ms = TestDelayMs("settings read", 0))
        Sleep(ms);
}

// How long a save waits for another copy's: the longest that the other's read
// and write may wait for a file another program holds (three waits of the
// retry schedule), and a second more. A copy that holds the store longer is
// stuck in the middle of its save (a box of its own open in a file wait).
DWORD HoldWaitMs() {
    DWORD total = 1000;
    for (const unsigned pause : RetryPauses())
        total += 3 * pause;
    return total;
}

// A kernel object's name: capitals, since the paths it stands for are known
// without regard to case, and no "\" after its namespace.
// One store's named lock, held from the making to the end. The namespace is
// the session's: two copies of one user in one session share the store.
class TNamedHold final : public TStoreHold {
public:
    explicit TNamedHold(const std::wstring& name)
        : mutex_(CreateMutexW(nullptr, FALSE, (L"Local\\Tavimor.Settings." + name).c_str())) {
        if (!mutex_)
            throw EStoreNotHeld(SystemErrorText(GetLastError()));
        DWORD waited = WaitForSingleObject(mutex_.get(), 0);
        if (waited == WAIT_TIMEOUT) {
            TAVIMOR_TEST_EVENT(events::kSettingsStoreWaited);
            waited = WaitForSingleObject(mutex_.get(), HoldWaitMs());
        }
        // Abandoned: a copy ended while it held the store. Each store is
        // written as a whole, so what it holds is whole and is read again.
        if (waited == WAIT_TIMEOUT)
            throw EStoreNotHeld(SystemErrorText(ERROR_TIMEOUT));
        if (waited == WAIT_FAILED)
            throw EStoreNotHeld(SystemErrorText(GetLastError()));
    }
    ~TNamedHold() override { ReleaseMutex(mutex_.get()); }
    TNamedHold(const TNamedHold&) = delete;
    TNamedHold& operator=(const TNamedHold&) = delete;

private:
    base::UniqueHandle mutex_;
};

} // namespace

std::string TSystemOptionsStore::ReadRegistryText(const std::string& key,
                                                  const std::string& value) {
    HKEY raw = nullptr;
    std::string text;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SubKey(key).c_str(), 0, KEY_ALL_ACCESS, &raw) ==
        ERROR_SUCCESS) {
        const UniqueKey opened(raw);
        text = ReadText(opened.get(), value);
    }
    Read();
    return text;
}

bool TSystemOptionsStore::WriteRegistryText(const std::string& key, const std::string& value,
                                            const std::string& text) {
    HKEY raw = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SubKey(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &raw, nullptr) != ERROR_SUCCESS)
        return false;
    const UniqueKey created(raw);
    if (RegSetValueExA(created.get(), value.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS)
        throw Exception("Failed to set data for '" + value + "'");
    return true;
}

void TSystemOptionsStore::RemoveRegistryKey(const std::string& key) {
    RegDeleteTreeA(HKEY_CURRENT_USER, SubKey(key).c_str());
}

bool TSystemOptionsStore::HasFile(const std::wstring& path) {
    return base::IsExistingFile(path);
}

std::string TSystemOptionsStore::ReadFileBytes(const std::wstring& path) {
    std::string bytes;
    try {
        bytes = ReadWholeFile(path); // with its retries for a file held a moment
    } catch (const Exception& e) {
        throw EStoreUnreadable(e.what());
    }
    Read();
    return bytes;
}

void TSystemOptionsStore::WriteFileBytes(const std::wstring& path, std::string_view bytes) {
    WriteFileAtomically(path, bytes);
}

void TSystemOptionsStore::RemoveFile(const std::wstring& path) {
    DeleteFileW(path.c_str());
}

std::unique_ptr<TStoreHold> TSystemOptionsStore::HoldRegistryKey(const std::string& key) {
    return std::make_unique<TNamedHold>(L"HKCU" + base::ObjectNameText(base::AnsiToWide(key)));
}

// The file's folder as the file system knows it, whatever path reaches it
// (a mapped drive, "subst", a junction), and the file's name: Config.cfg's
// own identity will not do, since every save puts a new file in its place.
std::unique_ptr<TStoreHold> TSystemOptionsStore::HoldFile(const std::wstring& path) {
    return std::make_unique<TNamedHold>(base::FileIdentityText(ExtractFilePath(path)) + L"/" +
                                        base::ObjectNameText(ExtractFileName(path)));
}
