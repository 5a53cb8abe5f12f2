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
};
