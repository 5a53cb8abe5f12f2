// A library of <files> category files of <lines> lines each, beside this
// program: loading, building the active list and saving, against reading and
// writing the same bytes with plain ReadFile and WriteFile.
#include "library/CategoryFiles.h"
#include "ui/Win32.h"

#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

void WriteAll(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
}

std::string ReadAll(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD n = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? atoi(argv[1]) : 1000;
    const int lines = argc > 2 ? atoi(argv[2]) : 1000;
    const std::string folder = ExeFolder() + "Afirmace";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::vector<std::string> paths;
    std::size_t total = 0;
    for (int f = 0; f < files; ++f) {
        std::string bytes;
        for (int l = 0; l < lines; ++l)
            bytes += (l % 7 == 0 ? "-" : "") + std::string("Každý den je dobrý den ") +
                     std::to_string(f) + "/" + std::to_string(l) + "\r\n";
        paths.push_back(folder + "\\kategorie" + std::to_string(f) + ".tvm");
        WriteAll(paths.back(), bytes);
        total += bytes.size();
    }
    // The floor: the same bytes read and written back with the plain calls.
    const double p0 = Now();
    for (const std::string& p : paths)
        WriteAll(p, ReadAll(p));
    const double plain = Now() - p0;

    PROCESS_MEMORY_COUNTERS before{};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    const double t0 = Now();
    std::size_t active = 0;
    double loaded = 0;
    {
        TCheckItems list;
        TObjectHash categories(true);
        LoadCategories(list, categories);
        loaded = Now() - t0;
        for (const TCheckItem& item : list)
            if (item.Checked)
                for (const TEntry& e :
                     static_cast<const TEntryList*>(categories.GetItem(item.Text))->Entries)
                    active += e.Checked;
        SaveCategories(list, categories);
    }
    const double ours = Now() - t0;
    PROCESS_MEMORY_COUNTERS after{};
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    std::printf("library: %d files of %d lines, %.1f MB on disk, %zu active texts\n", files, lines,
                static_cast<double>(total) / 1e6, active);
    std::printf("plain ReadFile + WriteFile: %.0f ms\n", plain);
    std::printf("LoadCategories + active list + SaveCategories: %.0f ms\n", ours);
    std::printf("  of which LoadCategories %.0f ms\n", loaded);
    std::printf("ratio: %.2f (target at most 3)\n", ours / plain);
    std::printf("peak working set: %.1f MB before, %.1f MB after = %.2f x the library (target at "
                "most 3)\n",
                static_cast<double>(before.PeakWorkingSetSize) / 1e6,
                static_cast<double>(after.PeakWorkingSetSize) / 1e6,
                static_cast<double>(after.PeakWorkingSetSize) / static_cast<double>(total));
    return 0;
}
