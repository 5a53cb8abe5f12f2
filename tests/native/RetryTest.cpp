// Which refusals of a file are waited for, and how long.
#include "base/Retry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// A row gives the error number, deletePending and heldOpen, in that order, then the verdict
// expected of WorthAnotherTry. Sharing and lock violations qualify by number alone, while access
// denied needs one of the two flags as well.
TEST(RetryTest, OnlyRefusalsThatAWaitCanEndAreRetried) {
    constexpr unsigned long kFileNotFound = 2, kPathNotFound = 3, kWriteProtect = 19,
                            kDiskFull = 112;
    const struct {
        TFileRefusal refusal;
        bool retried;
    } cases[] = {
        {{file_errors::kSharingViolation, false, false}, true},
        {{file_errors::kLockViolation, false, false}, true},
        {{file_errors::kAccessDenied, false, false}, false}, // the user's rights
        {{file_errors::kAccessDenied, true, false}, true},   // the file is being deleted
        {{file_errors::kAccessDenied, false, true}, true},   // open elsewhere as it is replaced
        {{kFileNotFound, false, false}, false},
        {{kPathNotFound, false, false}, false},
        {{kWriteProtect, false, false}, false},
        {{kDiskFull, false, false}, false},
        {{kDiskFull, true, true}, false}, // the probes speak of access denied only
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorthAnotherTry(c.refusal), c.retried)
            << c.refusal.error << " " << c.refusal.deletePending << " " << c.refusal.heldOpen;
}

TEST(RetryTest, AHoldIsWaitedForAboutTwoSecondsAndAPermanentRefusalNotAtAll) {
    const struct {
        // A hundred must stay above the number of tries the schedule allows, or the row meant to
        // give up would succeed.
        int failures; // tries that fail before one succeeds
        bool transient;
        bool succeeds;
        std::size_t pauses;
    } cases[] = {
        {0, true, true, 0},
        {3, true, true, 3},
        {100, true, false, RetryPauses().size()},
        {100, false, false, 0},
    };
    for (const auto& c : cases) {
        // The counter is compared before it is raised: with 3 failures, tries 0, 1 and 2 fail and
        // try 3 succeeds, after three pauses.
        int tries = 0;
        // Pauses are only recorded, so no real time passes.
        std::vector<unsigned> paused;
        const bool ok =
            WithRetries([&] { return tries++ >= c.failures; }, [&] { return c.transient; },
                        [&](unsigned ms) { paused.push_back(ms); });
        EXPECT_EQ(ok, c.succeeds) << c.failures;
        EXPECT_EQ(paused.size(), c.pauses) << c.failures;
    }
    const std::vector<unsigned> all = RetryPauses();
    const unsigned total = std::accumulate(all.begin(), all.end(), 0u);
    EXPECT_GE(total, 1500u);
    EXPECT_LE(total, 2500u);
    // Equal neighbours count as sorted, so a pause may repeat but not shrink.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}

} // namespace
