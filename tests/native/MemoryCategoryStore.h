#pragma once
// A category store in memory, for the library's cores: files that cannot be
// read or written, what was written, and hooks run at a read and at a write.

#include "library/Library.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class MemoryStore : public ICategoryStore {
public:
    std::vector<std::string> order;
    std::map<std::string, std::string> files;
    std::set<std::string> unreadable, unwritable;
    std::vector<std::string> written;
    // Runs at each read, as a message handled while a held file is waited for.
    std::function<void()> duringRead;
    // Runs at each write before the bytes land, as a message handled while
    // the file's holder is waited for. A write of the same file that lands
    // meanwhile makes this one end without writing, as on disk.
    std::function<void()> duringWrite;

    std::vector<std::string> Names() override { return order; }
    std::string Read(const std::string& name) override {
        if (duringRead)
            std::exchange(duringRead, nullptr)();
        if (unreadable.count(name))
            throw Exception("Cannot read " + name);
        const auto file = files.find(name);
        if (file == files.end())
            throw ECategoryGone("Cannot open " + name);
        return file->second;
    }
    void Write(const std::string& name, const std::string& bytes) override {
        if (duringWrite) {
            const std::size_t before = written.size();
            std::exchange(duringWrite, nullptr)();
            for (std::size_t i = before; i < written.size(); ++i)
                if (written[i] == name)
                    return;
        }
        if (unwritable.count(name))
            throw Exception("Cannot write " + name);
        written.push_back(name);
        files[name] = bytes;
    }
    // A new file goes into the list's order by name, case ignored only for ASCII.
    void Create(const std::string& name, const std::string& bytes) override {
        if (files.count(name))
            throw ECategoryExists("Exists " + name);
        if (unwritable.count(name))
            throw Exception("Cannot create " + name);
        files[name] = bytes;
        order.insert(std::lower_bound(order.begin(), order.end(), name), name);
        written.push_back(name);
    }
    // What was removed is kept as the Recycle Bin keeps it.
    std::vector<std::pair<std::string, std::string>> recycled;
    void Remove(const std::string& name) override {
        const auto file = files.find(name);
        if (file == files.end())
            throw ECategoryGone("Cannot open " + name);
        if (unwritable.count(name))
            throw Exception("Cannot remove " + name);
        recycled.emplace_back(name, file->second);
        files.erase(file);
        order.erase(std::find(order.begin(), order.end(), name));
    }
};

inline MemoryStore Store(std::initializer_list<std::pair<const char*, const char*>> files) {
    MemoryStore s;
    for (const auto& [name, bytes] : files) {
        s.order.push_back(name);
        s.files[name] = bytes;
    }
    return s;
}
