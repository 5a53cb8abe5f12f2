#pragma once
// The settings' stores as Windows keeps them.

#include "settings/kvOptions.h"

class TSystemOptionsStore final : public TOptionsStore {
public:
    std::string ReadRegistryText(const std::string& key, const std::string& value) override;
    bool WriteRegistryText(const std::string& key, const std::string& value,
                           const std::string& text) override;
    void RemoveRegistryKey(const std::string& key) override;
    bool HasFile(const std::wstring& path) override;
    std::string ReadFileBytes(const std::wstring& path) override;
    void WriteFileBytes(const std::wstring& path, std::string_view bytes) override;
    void RemoveFile(const std::wstring& path) override;
    // A named lock in the session's namespace, one per store: the key's
    // path, or the identity of the file's folder and the file's name.
    std::unique_ptr<TStoreHold> HoldRegistryKey(const std::string& key) override;
    std::unique_ptr<TStoreHold> HoldFile(const std::wstring& path) override;
};
