/*
 * Clears out temporary files whose writing process has ended. A folder search first collects
 * candidates: the name must parse to a process number and a matching target, and the file must be
 * older than the given start time. Only after the search is closed is each candidate's process
 * looked up and the file deleted if that process cannot be its writer. Where the answer is
 * uncertain, the file stays.
 */
#include "base/FileLeftovers.h"

#include "base/FileHandles.h"
#include "base/Paths.h"

#include <algorithm>
#include <string_view>
#include <vector>

using files::EqualIgnoringCase;

unsigned long long ProcessStartTime() noexcept {
    FILETIME created{}, exited{}, kernel{}, user{};
    // With 0 passed on as the start time, no file counts as older, so a failure here leads to no
    // deletions.
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

namespace {

bool AllDigits(std::wstring_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The process number of a temporary file of ours for a matching target, or 0.
DWORD TemporaryOwner(std::wstring_view name, std::wstring_view targets) {
    constexpr std::wstring_view kTmp = L".tmp";
    if (name.size() <= kTmp.size() || !EqualIgnoringCase(name.substr(name.size() - 4), kTmp))
        return 0;
    name.remove_suffix(kTmp.size());
    // The last dot splits the name, since a target may hold dots itself: "Config.cfg.1234-7" gives
    // "Config.cfg" and "1234-7".
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos)
        return 0;
    const std::wstring_view target = name.substr(0, dot);
    const std::wstring_view mark = name.substr(dot + 1);
    const std::size_t dash = mark.find(L'-');
    if (dash == std::wstring_view::npos || !AllDigits(mark.substr(0, dash)) ||
        !AllDigits(mark.substr(dash + 1)) || dash > 10)
        return 0;
    // For "*.tvm" the last four characters are compared and the target must be longer than that:
    // "Map.tvm" matches, a bare ".tvm" does not.
    const bool matches =
        !targets.empty() && targets[0] == L'*'
            ? target.size() > targets.size() - 1 &&
                  EqualIgnoringCase(target.substr(target.size() - (targets.size() - 1)),
                                    targets.substr(1))
            : EqualIgnoringCase(target, targets);
    if (!matches)
        return 0;
    // The dash check above leaves at most ten digits, so stoull cannot overflow; 4294967296 still
    // gets this far, and gives 0 because it does not fit a DWORD.
    const unsigned long long pid = std::stoull(std::wstring(mark.substr(0, dash)));
    return pid == 0 || pid > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(pid);
}

// Whether the process of that number may still be writing a file created at
// that time: it runs and started before it. A process that cannot be asked
// (another user's, a copy with higher rights) is taken to be the writer.
bool MayStillWrite(DWORD pid, unsigned long long fileCreated) {
    const base::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    // ERROR_INVALID_PARAMETER is how OpenProcess reports a number that no process has; other
    // errors leave the writer possible.
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    // An ended process can still be opened while someone holds a handle to it, so its exit code is
    // asked too.
    if (GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE)
        return false;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user))
        return true;
    const unsigned long long started =
        (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return started <= fileCreated;
}

} // namespace

unsigned RemoveLeftoverTemporaries(const std::wstring& folder, const std::wstring& targets,
                                   unsigned long long startTime) noexcept {
    try {
        struct TLeftover {
            std::wstring path;
            DWORD pid;
            unsigned long long created;
        };
        std::vector<TLeftover> leftovers;
        WIN32_FIND_DATAW found;
        {
            const base::UniqueFind search(
                FindFirstFileW(JoinPath(folder, targets + L".*-*.tmp").c_str(), &found));
            if (search.get() == INVALID_HANDLE_VALUE)
                return 0;
            do {
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                // The search pattern is looser than the naming rule: "Config.cfg.old-copy.tmp"
                // passes it, but gets 0 here because "old" is no number.
                const DWORD pid = TemporaryOwner(found.cFileName, targets);
                const unsigned long long created =
                    (static_cast<unsigned long long>(found.ftCreationTime.dwHighDateTime) << 32) |
                    found.ftCreationTime.dwLowDateTime;
                // Given this process's own start time, the test spares the temporaries it is
                // writing itself.
                if (pid != 0 && created < startTime)
                    leftovers.push_back({JoinPath(folder, found.cFileName), pid, created});
            } while (FindNextFileW(search.get(), &found));
        }
        unsigned removed = 0;
        // A file that cannot be deleted is passed over and not counted.
        for (const TLeftover& leftover : leftovers)
            if (!MayStillWrite(leftover.pid, leftover.created) &&
                DeleteFileW(leftover.path.c_str()))
                ++removed;
        return removed;
    } catch (...) {
        return 0;
    }
}
