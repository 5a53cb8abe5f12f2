// Where the settings live between runs: a text value in the current user's
// registry, or "Config.cfg" beside the executable.
#include "settings/OptionsStorage.h"

#include "base/Files.h"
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

} // namespace

std::string TSystemOptionsStore::ReadRegistryText(const std::string& key,
                                                  const std::string& value) {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SubKey(key).c_str(), 0, KEY_ALL_ACCESS, &raw) !=
        ERROR_SUCCESS)
        return {};
    const UniqueKey opened(raw);
    return ReadText(opened.get(), value);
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
    try {
        return ReadWholeFile(path); // with its retries for a file held a moment
    } catch (const Exception& e) {
        throw EStoreUnreadable(e.what());
    }
}

void TSystemOptionsStore::WriteFileBytes(const std::wstring& path, std::string_view bytes) {
    WriteFileAtomically(path, bytes);
}

void TSystemOptionsStore::RemoveFile(const std::wstring& path) {
    DeleteFileW(path.c_str());
}
