// A library of <files> category files of <lines> lines each, beside this
// program: loading, building the active list and saving, against reading and
// writing the same bytes with plain ReadFile and WriteFile.
#include "PlainFiles.h"
#include "library/CategoryFiles.h"
#include "ui/Win32.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const int files = argc > 1 ? atoi(argv[1]) : 1000;
    const int lines = argc > 2 ? atoi(argv[2]) : 1000;
    const std::string folder = base::WideToAnsi(ExeFolder()) + "Afirmace";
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
    // Each figure is the best of three rounds: one round of a floor swings
    // by two or three times under Wine with the machine's other work (the
    // fresh memory of a read that keeps its bytes most), and a ratio of one
    // slow round to one quick one says nothing.
    const auto best = [](auto&& round) {
        double least = 0;
        for (int r = 0; r < 3; ++r) {
            const double t = round();
            least = r == 0 ? t : std::min(least, t);
        }
        return least;
    };
    // The floors: the same bytes read, and read and written back, with the plain calls.
    const double plainRead = best([&] {
        const double r0 = Now();
        for (const std::string& p : paths)
            ReadAll(p);
        return Now() - r0;
    });
    const double plain = best([&] {
        const double p0 = Now();
        for (const std::string& p : paths)
            WriteAll(p, ReadAll(p));
        return Now() - p0;
    });
    // Reading and keeping every byte, as any load must: under Wine the fresh
    // memory alone doubles the cost of a read. The bytes are let go outside
    // the time, as the library keeps its own.
    std::vector<std::string> kept;
    const double plainKept = best([&] {
        kept.clear();
        kept.shrink_to_fit();
        const double k0 = Now();
        for (const std::string& p : paths)
            kept.push_back(ReadAll(p));
        return Now() - k0;
    });
    kept.clear();
    kept.shrink_to_fit();

    // One run as the program makes it: load, active list, save; with nothing
    // changed the save writes nothing, with every category changed it writes all.
    auto run = [&](bool change, double& loaded, std::size_t& active) {
        const double t0 = Now();
        TCategoryFolder folder;
        TLibrary library;
        library.Load(folder);
        loaded = Now() - t0;
        if (change)
            for (int i = 0; i < library.Categories().Count(); ++i) {
                library.ShowEntriesOf(i);
                if (library.Entries().Count() > 0)
                    library.Entries().SetChecked(0, !library.Entries().Checked(0));
            }
        active = library.ActiveList().size();
        library.Save(folder);
        return Now() - t0;
    };
    PROCESS_MEMORY_COUNTERS before{};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    double loaded = 0, loadedChanged = 0;
    std::size_t active = 0, activeChanged = 0;
    const double unchanged = best([&] { return run(false, loaded, active); });
    const double changed = best([&] { return run(true, loadedChanged, activeChanged); });
    PROCESS_MEMORY_COUNTERS after{};
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    std::printf("library: %d files of %d lines, %.1f MB on disk, %zu active texts\n", files, lines,
                static_cast<double>(total) / 1e6, active);
    std::printf("%-52s %8s %8s %6s\n", "", "ours", "plain", "ratio");
    std::printf("%-52s %6.0fms %6.0fms %6.2f (target at most 1.5; load %.0f ms)\n",
                "nothing changed: load + active list + exit / read", unchanged, plainRead,
                unchanged / plainRead, loaded);
    std::printf("%-52s %6.0fms %6.0fms %6.2f\n", "nothing changed / read and keep every byte",
                unchanged, plainKept, unchanged / plainKept);
    std::printf("%-52s %6.0fms %6.0fms %6.2f (target at most 3)\n",
                "every file changed: load + exit / read + write", changed, plain, changed / plain);
    std::printf("peak working set: %.1f MB before, %.1f MB after = %.2f x the library (target at "
                "most 3)\n",
                static_cast<double>(before.PeakWorkingSetSize) / 1e6,
                static_cast<double>(after.PeakWorkingSetSize) / 1e6,
                static_cast<double>(after.PeakWorkingSetSize) / static_cast<double>(total));
    return 0;
}
