// Times process start to first visible window for two programs, started
// alternately under the same Wine server, and prints the medians and their ratio.
// Usage: FirstWindow <runs> <program> <baseline>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool HasVisibleWindow(DWORD pid) {
    struct Ctx {
        DWORD pid;
        bool found;
    } ctx{pid, false};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            RECT r{};
            GetWindowRect(h, &r);
            if (owner == c->pid && IsWindowVisible(h) && r.right > r.left && r.bottom > r.top) {
                c->found = true;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

std::wstring FullPath(const wchar_t* path) {
    wchar_t buf[MAX_PATH];
    const DWORD n = GetFullPathNameW(path, MAX_PATH, buf, nullptr);
    return std::wstring(buf, n);
}

double TimeOnce(const std::wstring& exe) {
    LARGE_INTEGER freq, start, now;
    QueryPerformanceFrequency(&freq);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + exe + L"\"";
    const std::wstring dir = exe.substr(0, exe.find_last_of(L'\\'));
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                        &si, &pi))
        return -1;
    double ms = -1;
    for (int i = 0; i < 20000; ++i) {
        if (HasVisibleWindow(pi.dwProcessId)) {
            QueryPerformanceCounter(&now);
            ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                 static_cast<double>(freq.QuadPart);
            break;
        }
        Sleep(1);
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: FirstWindow <runs> <program> <baseline>\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    const std::wstring target = FullPath(argv[2]), floor = FullPath(argv[3]);
    std::vector<double> program, baseline;
    TimeOnce(target); // warm the file cache for both
    TimeOnce(floor);
    for (int i = 0; i < runs; ++i) {
        program.push_back(TimeOnce(target));
        baseline.push_back(TimeOnce(floor));
    }
    const double p = Median(program), b = Median(baseline);
    std::printf("runs: %d each\n", runs);
    std::printf("Tavimor.exe to first visible window: median %.1f ms\n", p);
    std::printf("minimal program to first visible window: median %.1f ms\n", b);
    std::printf("ratio: %.2f (target at most 1.30)\n", b > 0 ? p / b : 0.0);
    return 0;
}
