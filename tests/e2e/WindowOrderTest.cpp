// The windows of the program do not hide each other: the banner that the
// user places by hand, or whose opacity they try, stands above the control
// window they came from (both are topmost).
#include "ControlWindow.h"
#include "Driver.h"
#include "base/TestHooks.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Whether `upper` comes before `lower` in the order of the desktop's windows.
bool Above(HWND upper, HWND lower) {
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
        if (w == upper)
            return true;
    return false;
}

TEST(WindowOrderTest, TheBannerStandsAboveTheControlWindowWhileTheUserWorksWithIt) {
    SettingsKeyGuard key;
    Sandbox box;
    Running run(box);
    ASSERT_TRUE(run.main);
    const HWND banner = run.program.Find(L"TfmBanner");
    const struct {
        UINT door;
        const char* what;
    } cases[] = {{kDoorPlace, "hand placement"}, {kDoorPreview, "the opacity preview"}};
    for (const auto& c : cases) {
        // The control window active and first, as when its button was pressed.
        SetForegroundWindow(run.main);
        SetWindowPos(run.main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ASSERT_TRUE(WaitFor([&] { return Above(run.main, banner) || !Visible(banner); }));
        SendMessageW(banner, c.door, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return Visible(banner); })) << c.what;
        EXPECT_TRUE(Above(banner, run.main)) << c.what;
        EXPECT_TRUE(GetWindowLongPtrW(banner, GWL_EXSTYLE) & WS_EX_TOPMOST) << c.what;
        EXPECT_TRUE(Visible(run.main)) << c.what << ": the control window stays";
        // Ended as the user ends it, the banner hidden again.
        const HWND ok = Control(banner, idBannerOk);
        if (c.door == kDoorPlace && ok)
            Press(ok);
        else
            SendMessageW(banner, kDoorStopShow, 0, 0);
        WaitFor([&] { return !Visible(banner); }, 3000);
    }
    run.program.LogOff();
    EXPECT_EQ(run.program.WaitExit(), 0u);
}

} // namespace
