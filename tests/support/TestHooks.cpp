// The test build's record of the program's life: one line per event in
// "lifecycle.log" beside the executable, written straight through so that a
// process ended from outside still leaves every line it reached. An event named
// on a line of "fail-events.txt" there (read once, at the first event) raises an
// error instead of passing.
#include "base/TestHooks.h"

#include "base/Exception.h"
#include "base/Files.h"
#include "base/Paths.h"
#include "base/TestEvents.h"
#include "ui/Win32.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {
std::wstring Beside(const wchar_t* name) {
    return ExtractFilePath(base::ExeNameWide()) + name;
}

const std::set<std::string>& FailEvents() {
    static const std::set<std::string> events = [] {
        std::set<std::string> names;
        std::string bytes;
        try {
            bytes = ReadWholeFile(Beside(L"fail-events.txt"));
        } catch (const Exception&) {
        }
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            if (end == std::string::npos)
                end = bytes.size();
            std::string line = bytes.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            names.insert(line);
            start = end + 1;
        }
        return names;
    }();
    return events;
}

// Kept open for the whole run; the system closes it when the process ends.
HANDLE Log() {
    static const HANDLE file = CreateFileW(Beside(L"lifecycle.log").c_str(), FILE_APPEND_DATA,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file;
}
} // namespace

void TestEvent(const char* what) {
    const std::string line = std::string(what) + "\r\n";
    if (Log() != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(Log(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    if (FailEvents().count(what))
        throw Exception(std::string("Injected failure at ") + what);
}

// "refuse <call>" refuses every time, "refuse <call> <n>" the first n times.
bool TestRefuses(const char* call) {
    static std::map<std::string, int> calls;
    const std::string always = std::string("refuse ") + call;
    for (const std::string& line : FailEvents()) {
        if (line == always)
            return true;
        if (line.rfind(always + " ", 0) == 0)
            return ++calls[call] <= std::atoi(line.c_str() + always.size() + 1);
    }
    return false;
}

namespace {
// The number on the first line "<verb> <name> <n>", or the fallback.
unsigned NumberGiven(const char* verb, const char* name, unsigned fallback) {
    const std::string prefix = std::string(verb) + " " + name + " ";
    for (const std::string& line : FailEvents())
        if (line.rfind(prefix, 0) == 0)
            return static_cast<unsigned>(std::strtoul(line.c_str() + prefix.size(), nullptr, 10));
    return fallback;
}
} // namespace

// "delay <name> <ms>" gives the program's wait of that name another length,
// so that a test which is not about the wait need not sit through it.
unsigned TestDelayMs(const char* name, unsigned normal) {
    return NumberGiven("delay", name, normal);
}

// "answer <question> <n>" answers a question about the system in the
// system's place (which Windows it is), so that each answer's path is seen.
unsigned TestAnswer(const char* question, unsigned real) {
    return NumberGiven("answer", question, real);
}

namespace {
// The input fence: the tests press F24 after their input and wait for this
// mark, which the thread's message retrieval logs once every key and click
// before it has been handled (input is retrieved in the order it came).
// Whichever loop retrieves it, ours, a box's or a menu's, the key goes no
// further.
LRESULT CALLBACK InputFence(int code, WPARAM removal, LPARAM message) {
    if (code == HC_ACTION) {
        MSG& msg = *reinterpret_cast<MSG*>(message);
        const bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP ||
                         msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP;
        if (key && msg.wParam == VK_F24) {
            // A loop that looks before it takes (a menu's) sees nothing either.
            if (removal == PM_REMOVE && (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP))
                TestEvent(events::kInputFence);
            msg.message = WM_NULL;
        }
    }
    return CallNextHookEx(nullptr, code, removal, message);
}
} // namespace

bool TestBuild() {
    // On every thread that asks, before its first window.
    thread_local const bool fenced =
        SetWindowsHookExW(WH_GETMESSAGE, InputFence, nullptr, GetCurrentThreadId()) != nullptr;
    (void)fenced;
    return true;
}
