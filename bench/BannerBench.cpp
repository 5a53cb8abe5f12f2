// Measures the banner of the test build under a real run.
//   BannerBench flash <count>        flash method, Interval 1 s, Flash 20 ms: how long each
//                                    flash stays visible, from the program's own trace and
//                                    from polling the window every millisecond; the frames
//                                    each flash was planned for, where in its frame each
//                                    change came, and how many came late
//   BannerBench cpu <seconds> <mode> runs the program for the given time, with a permanent
//                                    run at the default 20 ms beat or idle, between the files
//                                    "measuring" and "done" that the script times by
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Settings(const char* text) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Kelvara\\Tavimor", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    RegSetValueExA(key, "Options", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(strlen(text) + 1));
    RegCloseKey(key);
}

HWND FindOf(DWORD pid, const wchar_t* cls) {
    struct Ctx {
        DWORD pid;
        const wchar_t* cls;
        HWND found;
    } ctx{pid, cls, nullptr};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            wchar_t name[64];
            GetClassNameW(h, name, 64);
            if (owner == c->pid && wcscmp(name, c->cls) == 0) {
                c->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

double Ms(const LARGE_INTEGER& a, const LARGE_INTEGER& b, const LARGE_INTEGER& f) {
    return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

void Report(const char* what, std::vector<double> v) {
    if (v.empty()) {
        std::printf("%s: no samples\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    std::printf("%s: %zu flashes, median %.1f ms, 95th percentile %.1f ms, max %.1f ms\n", what,
                v.size(), v[v.size() / 2], v[v.size() * 95 / 100], v.back());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    const int amount = atoi(argv[2]);
    const bool permanent = argc > 3 && std::string(argv[3]) == "permanent";
    if (mode == "flash")
        Settings("object TOptions Interval = 1 Flash = 20 Method = 0 Position = 1 end");
    else
        Settings("object TOptions Interval = 4 Flash = 20 Method = 1 Position = 0 end");
    DeleteFileW(L"lifecycle.log");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    wchar_t cmd[] = L"Tavimor.exe";
    if (!CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 3;
    HWND banner = nullptr;
    for (int i = 0; i < 1000 && !(banner = FindOf(pi.dwProcessId, L"TfmBanner")); ++i)
        Sleep(10);
    Sleep(500);
    if (mode == "flash") {
        LARGE_INTEGER f, shown{}, now;
        QueryPerformanceFrequency(&f);
        std::vector<double> polled;
        SendMessageW(banner, WM_APP + 1, 0, 0);
        bool was = false;
        while (static_cast<int>(polled.size()) < amount) {
            const bool is = IsWindowVisible(banner);
            QueryPerformanceCounter(&now);
            if (is && !was)
                shown = now;
            if (!is && was)
                polled.push_back(Ms(shown, now, f));
            was = is;
            Sleep(1);
        }
        SendMessageW(banner, WM_APP + 2, 0, 0);
        std::ifstream log("lifecycle.log");
        std::string line;
        std::vector<double> traced, phases;
        std::map<long long, int> frames;
        int late = 0, planned = 0;
        double lastShown = -1;
        while (std::getline(log, line)) {
            std::istringstream in(line);
            std::string word;
            double ms;
            if (line.rfind("flash ", 0) == 0) {
                // frames, period, vblank, planned and actual show, planned,
                // aimed and actual hide, late
                long long n, p, v, s, shown, h, end, hidden, isLate;
                in >> word >> n >> p >> v >> s >> shown >> h >> end >> hidden >> isLate;
                ++planned;
                ++frames[n];
                late += static_cast<int>(isLate);
                if (n > 0)
                    for (const long long t : {shown, hidden})
                        phases.push_back(static_cast<double>(((t - v) % p + p) % p) /
                                         static_cast<double>(p));
                continue;
            }
            in >> word >> ms;
            if (word == "shown")
                lastShown = ms;
            else if (word == "hidden" && lastShown >= 0) {
                traced.push_back(ms - lastShown);
                lastShown = -1;
            }
        }
        std::printf("requested flash: 20 ms\n");
        Report("visible time from the program's trace", traced);
        Report("visible time polled every 1 ms", polled);
        std::printf("frames per flash (0: timed in milliseconds):");
        for (const auto& [n, count] : frames)
            std::printf(" %lld x %d", n, count);
        std::printf("\n");
        if (!phases.empty()) {
            std::sort(phases.begin(), phases.end());
            std::printf("phase of each show and hide in its frame (0.50 planned): median %.2f, "
                        "95th percentile %.2f, %zu changes\n",
                        phases[phases.size() / 2], phases[phases.size() * 95 / 100], phases.size());
        }
        std::printf("late flashes (a change more than half a frame late): %d of %d\n", late,
                    planned);
    } else {
        if (permanent)
            SendMessageW(banner, WM_APP + 1, 0, 0);
        Sleep(1000);
        // The script reads the processes' CPU time between these two marks.
        CloseHandle(
            CreateFileW(L"measuring", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        Sleep(static_cast<DWORD>(amount) * 1000);
        CloseHandle(CreateFileW(L"done", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        Sleep(1000);
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    return 0;
}
