#pragma once
// How long to wait for a file that another program holds for a moment, and
// which refusals are worth waiting for: a virus scanner, a backup or sync
// client opens a file without sharing it and lets go within a second or two,
// while a file the user's rights deny stays denied. Portable, so that the
// schedule and the rule are tested alone.

#include <cstddef>
#include <vector>

// The pauses between tries, in milliseconds: short first (most holds are
// brief), growing, and about two seconds in all.
inline std::vector<unsigned> RetryPauses() {
    return {20, 40, 80, 160, 300, 400, 500, 500};
}

// The system's error numbers the rule reads (their values on Windows).
namespace file_errors {
inline constexpr unsigned long kAccessDenied = 5;
inline constexpr unsigned long kSharingViolation = 32;
inline constexpr unsigned long kLockViolation = 33;
} // namespace file_errors

// What another try may change. A sharing violation or a locked range ends
// when the holder lets go. "Access denied" is the answer both to rights the
// user lacks, which no wait changes, and to a file whose deletion waits for
// its last handle to close (the system refuses every new open of it until
// then): only the second is worth a wait. heldOpen tells, for a refusal to
// replace a file, that another handle on it was the cause (a file that is
// open cannot be replaced by a rename).
struct TFileRefusal {
    unsigned long error = 0;
    bool deletePending = false;
    bool heldOpen = false;
};

inline bool WorthAnotherTry(const TFileRefusal& refusal) {
    switch (refusal.error) {
    case file_errors::kSharingViolation:
    case file_errors::kLockViolation:
        return true;
    case file_errors::kAccessDenied:
        return refusal.deletePending || refusal.heldOpen;
    default:
        return false;
    }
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
