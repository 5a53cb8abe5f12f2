// Where the settings live between runs: a text value in the current user's
// registry, or "Config.cfg" beside the executable.
#include "base/Files.h"
#include "base/WinApi.h"
#include "settings/ObjectForms.h"
#include "settings/OptionsFile.h"
#include "settings/kvOptions.h"

#include <vector>

namespace {

struct KeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

HKEY RootOf(TRootKey) {
    return HKEY_CURRENT_USER;
}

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
            throw Exception("Failed to get data for '" + name + "'");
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
            throw Exception("Failed to get data for '" + name + "'");
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            throw Exception("Invalid data type for '" + name + "'");
        data[std::min<std::size_t>(got, size)] = '\0';
        return std::string(data.data());
    }
}

} // namespace

void TOptions::Load() {
    // Whatever goes wrong, the defaults and the entries read so far stay.
    try {
        if (UseRegistry) {
            HKEY raw = nullptr;
            if (RegOpenKeyExA(RootOf(RootKey), SubKey(RegistryKey).c_str(), 0, KEY_ALL_ACCESS,
                              &raw) != ERROR_SUCCESS)
                return;
            const UniqueKey key(raw);
            const std::string text = ReadText(key.get(), RegistryValue);
            if (!text.empty())
                LoadFromText(text);
        } else if (base::IsExistingFile(ConfigFile)) {
            const std::string file = ReadWholeFile(ConfigFile);
            ApplyBinaryForm(ConfigFileForm(file), *this);
        }
    } catch (...) {
    }
}

void TOptions::Save() {
    const HKEY root = RootOf(RootKey);
    const std::string subKey = SubKey(RegistryKey);
    // The new store is written first; the old one goes only once that worked,
    // so a failed write never loses both.
    if (UseRegistry) {
        HKEY raw = nullptr;
        if (RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw,
                            nullptr) != ERROR_SUCCESS)
            return;
        const UniqueKey key(raw);
        const std::string text = SaveToText();
        if (RegSetValueExA(key.get(), RegistryValue.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS)
            throw Exception("Failed to set data for '" + RegistryValue + "'");
        DeleteFileA(ConfigFile.c_str());
    } else {
        WriteFileAtomically(ConfigFile, BuildConfigFile(WriteBinaryForm(*this)));
        RegDeleteTreeA(root, subKey.c_str());
    }
}
