#pragma once
// The settings' stores kept in memory, with refusals on demand.

#include "base/Exception.h"
#include "settings/kvOptions.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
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
    // The hold of a save: one lock for both stores, which the saves of two
    // records on two threads share as two copies share the system's named
    // lock. holdsNothing stands for a store without one.
    bool holdsNothing = false;
    std::atomic<int> waitedForHold{0}; // holds that found the store held
    std::function<void()> afterRead;   // runs after every read of either store
    std::function<void()> duringWrite; // runs inside every write, before it lands

    std::unique_ptr<TStoreHold> HoldRegistryKey(const std::string&) override { return Hold(); }
    std::unique_ptr<TStoreHold> HoldFile(const std::wstring&) override { return Hold(); }

    std::string ReadRegistryText(const std::string& key, const std::string& value) override {
        if (refuseRead)
            throw EStoreUnreadable("Failed to get data for '" + value + "'");
        const auto it = values.find(key + "|" + value);
        const std::string text = refuseKey || it == values.end() ? std::string() : it->second;
        if (afterRead)
            afterRead();
        return text;
    }
    bool WriteRegistryText(const std::string& key, const std::string& value,
                           const std::string& text) override {
        if (refuseKey)
            return false;
        keys.insert(key);
        if (refuseValue)
            throw Exception("Failed to set data for '" + value + "'");
        if (duringWrite)
            duringWrite();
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
        const std::string bytes = it->second;
        if (afterRead)
            afterRead();
        return bytes;
    }
    void WriteFileBytes(const std::wstring& path, std::string_view bytes) override {
        if (refuseFile)
            throw Exception("Cannot create file");
        if (duringWrite)
            duringWrite();
        files[path] = std::string(bytes);
        ++writes;
    }
    void RemoveFile(const std::wstring& path) override { files.erase(path); }

private:
    class THeld final : public TStoreHold {
    public:
        explicit THeld(std::mutex& lock) : lock_(lock) {}
        ~THeld() override { lock_.unlock(); }

    private:
        std::mutex& lock_;
    };
    std::unique_ptr<TStoreHold> Hold() {
        if (holdsNothing)
            return std::make_unique<TStoreHold>();
        if (!lock_.try_lock()) {
            ++waitedForHold;
            lock_.lock();
        }
        return std::make_unique<THeld>(lock_);
    }
    std::mutex lock_;
};
