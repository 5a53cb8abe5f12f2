// Every window fits its text at the usual screen resolutions: the program
// checks its own layout from inside, where its fonts are, and logs what it finds.
#include "Driver.h"
#include "base/TestHooks.h"

#include <gtest/gtest.h>

#include <string>

using namespace e2e;

namespace {

TEST(LayoutTest, EveryWindowFitsItsTextAtEveryResolution) {
    for (const DWORD dpi : {96u, 120u, 144u, 192u}) {
        SettingsKeyGuard key;
        ScreenResolution screen(dpi);
        Sandbox box;
        Program program(box.InstallProgram());
        HWND main = program.WaitVisible(L"TfmMain");
        ASSERT_TRUE(main) << dpi;
        HWND banner = program.Find(L"TfmBanner");
        SendMessageW(banner, kDoorPlace, 0, 0); // hand placement, with its OK button and handle
        SendMessageW(main, kDoorCheckLayout, 0, 0);
        std::vector<std::string> faults;
        int checked = 0;
        for (const std::string& e : box.Lifecycle()) {
            if (e.rfind("layout fault ", 0) == 0)
                faults.push_back(e);
            checked += e.rfind("layout checked ", 0) == 0;
        }
        EXPECT_EQ(checked, 7) << dpi << ": five pages, the list window and the banner";
        for (const std::string& f : faults)
            ADD_FAILURE() << dpi << " dpi: " << f;
        // The windows grow with the resolution: the control window's client area.
        RECT client;
        GetClientRect(main, &client);
        EXPECT_EQ(client.right, MulDiv(281, static_cast<int>(dpi), 96)) << dpi;
        EXPECT_EQ(client.bottom, MulDiv(261, static_cast<int>(dpi), 96)) << dpi;
        program.LogOff();
        EXPECT_EQ(program.WaitExit(), 0u) << dpi;
    }
}

} // namespace
