// The rule that decides whether a window stands where the user can still take
// it, and so is left where it is when the monitors change.
#include "base/Geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The work areas of a 1024×768 primary (taskbar 40 px at the bottom) and of a
// 1280×1024 monitor to its right.
const std::vector<TRect> kTwo{{0, 0, 1024, 728}, {1024, 0, 2304, 1024}};
const std::vector<TRect> kFirstOnly{{0, 0, 1024, 728}};
constexpr int kCaption = 23;

TEST(GeometryTest, ACaptionIsReachableOnlyWithASquareOfItsHeightOnAMonitor) {
    const struct {
        TRect window;
        const std::vector<TRect>* areas;
        bool reachable;
        const char* what;
    } cases[] = {
        {{100, 100, 500, 400}, &kFirstOnly, true, "wholly inside"},
        {{1023, 100, 1423, 400}, &kFirstOnly, false, "one pixel column on the monitor"},
        {{1000, 100, 1400, 400}, &kFirstOnly, true, "24 px of caption: a square of 23 fits"},
        {{1002, 100, 1402, 400}, &kFirstOnly, false, "22 px of caption: no square"},
        {{824, 100, 1224, 400}, &kFirstOnly, true, "half on the monitor"},
        {{1023, 100, 1423, 400}, &kTwo, true, "the rest on the second monitor"},
        {{100, -22, 500, 278}, &kFirstOnly, false, "the caption above the top, one row left"},
        {{100, -10, 500, 290}, &kFirstOnly, false, "caption cut to 13 rows"},
        {{100, 0, 500, 300}, &kFirstOnly, true, "caption at the very top"},
        {{100, 710, 500, 1010}, &kFirstOnly, false, "caption under the taskbar, 18 rows left"},
        {{-376, 100, 24, 400}, &kFirstOnly, true, "24 px at the left edge"},
        {{-380, 100, 20, 400}, &kFirstOnly, false, "20 px at the left edge"},
        {{3000, 100, 3400, 400}, &kTwo, false, "off every monitor"},
        {{500, 300, 510, 305}, &kFirstOnly, true, "a window smaller than a caption"},
        {{500, 300, 500, 400}, &kFirstOnly, false, "a window of no width"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionReachable(c.window, kCaption, *c.areas), c.reachable) << c.what;
}

} // namespace
