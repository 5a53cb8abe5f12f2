// The test build's record of the program's life: one line per event in
// "lifecycle.log" beside the executable, written straight through so that a
// process ended from outside still leaves every line it reached. An event named
// on a line of "fail-events.txt" there raises an error instead of passing.
#include "app/TestHooks.h"

#include "library/Paths.h"
#include "ui/Exception.h"
#include "ui/Win32.h"

#include <fstream>
#include <string>

namespace {
std::string Beside(const char* name) {
    return ExtractFilePath(ui::ExeNameAnsi()) + name;
}

bool ToldToFail(const std::string& event) {
    std::ifstream in(Beside("fail-events.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == event)
            return true;
    }
    return false;
}
} // namespace

void TestEvent(const char* what) {
    const std::string line = std::string(what) + "\r\n";
    HANDLE file = CreateFileA(Beside("lifecycle.log").c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(file);
    }
    if (ToldToFail(what))
        throw Exception(std::string("Injected failure at ") + what);
}
