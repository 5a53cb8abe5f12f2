#include "FileFaults.h"

#include "base/TestHooks.h"

#include <map>
#include <mutex>

namespace {

struct TFaults {
    std::mutex lock;
    std::map<std::string, int> passesLeft;
    std::map<std::string, int> marks;
    unsigned pauseMs = 0;
    bool pauseSet = false;
    std::function<void(const std::string&)> watcher;
};

TFaults& Faults() {
    static TFaults faults;
    return faults;
}

} // namespace

namespace file_faults {

void Reset() {
    TFaults& f = Faults();
    const std::lock_guard<std::mutex> hold(f.lock);
    f.passesLeft.clear();
    f.marks.clear();
    f.pauseSet = false;
    f.watcher = nullptr;
}

void RefuseAfter(const std::string& call, int passes) {
    TFaults& f = Faults();
    const std::lock_guard<std::mutex> hold(f.lock);
    f.passesLeft[call] = passes;
}

void PauseFor(unsigned milliseconds) {
    TFaults& f = Faults();
    const std::lock_guard<std::mutex> hold(f.lock);
    f.pauseMs = milliseconds;
    f.pauseSet = true;
}

int Count(const std::string& mark) {
    TFaults& f = Faults();
    const std::lock_guard<std::mutex> hold(f.lock);
    const auto it = f.marks.find(mark);
    return it == f.marks.end() ? 0 : it->second;
}

void OnMark(std::function<void(const std::string&)> watcher) {
    TFaults& f = Faults();
    const std::lock_guard<std::mutex> hold(f.lock);
    f.watcher = std::move(watcher);
}

} // namespace file_faults

bool TestBuild() {
    return true;
}

void TestEvent(const char* what) {
    TFaults& f = Faults();
    std::function<void(const std::string&)> watcher;
    {
        const std::lock_guard<std::mutex> hold(f.lock);
        ++f.marks[what];
        watcher = f.watcher;
    }
    if (watcher)
        watcher(what);
}

bool TestRefuses(const char* call) {
    TFaults& f = Faults();
    const std::lock_guard<std::mutex> hold(f.lock);
    const auto it = f.passesLeft.find(call);
    if (it == f.passesLeft.end())
        return false;
    if (it->second > 0) {
        --it->second;
        return false;
    }
    return true;
}

unsigned TestDelayMs(const char* name, unsigned normal) {
    TFaults& f = Faults();
    const std::lock_guard<std::mutex> hold(f.lock);
    return std::string(name) == "file pause" && f.pauseSet ? f.pauseMs : normal;
}

void TestCheckLayout(HWND__*, const char*, int) {}
