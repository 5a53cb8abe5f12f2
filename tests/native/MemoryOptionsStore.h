#pragma once
// The settings' stores kept in memory, with refusals on demand.

#include "base/Exception.h"
#include "settings/kvOptions.h"

#include <map>
#include <set>
#include <string>

class TMemoryOptionsStore final : public TOptionsStore {
public:
    std::map<std::string, std::string> values; // "key|value" -> text
    std::set<std::string> keys;
    std::map<std::wstring, std::string> files;
    bool refuseKey = false;   // the key can be neither opened nor created
    bool refuseValue = false; // the value cannot be set
    bool refuseFile = false;  // the file cannot be written
    bool refuseRead = false;  // another program holds the file or the value
    int writes = 0;           // of either store

    std::string ReadRegistryText(const std::string& key, const std::string& value) override {
        if (refuseRead)
            throw EStoreUnreadable("Failed to get data for '" + value + "'");
        const auto it = values.find(key + "|" + value);
        return refuseKey || it == values.end() ? std::string() : it->second;
    }
    bool WriteRegistryText(const std::string& key, const std::string& value,
                           const std::string& text) override {
        if (refuseKey)
            return false;
        keys.insert(key);
        if (refuseValue)
            throw Exception("Failed to set data for '" + value + "'");
        values[key + "|" + value] = text;
        ++writes;
        return true;
    }
    void RemoveRegistryKey(const std::string& key) override {
        keys.erase(key);
        for (auto it = values.begin(); it != values.end();)
            it = it->first.rfind(key + "|", 0) == 0 ? values.erase(it) : std::next(it);
    }
    bool HasFile(const std::wstring& path) override { return files.count(path) != 0; }
    std::string ReadFileBytes(const std::wstring& path) override {
        const auto it = files.find(path);
        if (refuseRead || it == files.end())
            throw EStoreUnreadable("Cannot open file");
        return it->second;
    }
    void WriteFileBytes(const std::wstring& path, std::string_view bytes) override {
        if (refuseFile)
            throw Exception("Cannot create file");
        files[path] = std::string(bytes);
        ++writes;
    }
    void RemoveFile(const std::wstring& path) override { files.erase(path); }
};
