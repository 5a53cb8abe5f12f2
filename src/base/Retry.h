#pragma once
// How long to wait for a file that another program holds for a moment: a
// virus scanner, a backup or sync client opens a file without sharing it and
// lets go within a second or two. Portable, so that the schedule is tested alone.

#include <vector>

// The pauses between tries, in milliseconds: short first (most holds are
// brief), growing, and about two seconds in all.
inline std::vector<unsigned> RetryPauses() {
    return {20, 40, 80, 160, 300, 400, 500, 500};
}

// Runs attempt() until it succeeds or fails for good; between tries,
// pause(ms). attempt returns true on success; transient() tells, after a
// failure, whether another try may succeed.
template <class Attempt, class Transient, class Pause>
bool WithRetries(Attempt attempt, Transient transient, Pause pause) {
    const std::vector<unsigned> pauses = RetryPauses();
    for (std::size_t i = 0;; ++i) {
        if (attempt())
            return true;
        if (i == pauses.size() || !transient())
            return false;
        pause(pauses[i]);
    }
}
