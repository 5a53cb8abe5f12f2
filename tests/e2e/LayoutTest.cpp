// Every window fits its text at the usual screen resolutions: the program
// checks its own layout from inside, where its fonts are, and logs what it finds.
#include "Driver.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace e2e;

namespace {

// A control's place in its window's client area.
RECT PlaceIn(HWND window, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The list window keeps its strips at every resolution: the edit buttons in
// one row left of "Zavřít" in the bottom strip, the category buttons in one
// row between the category list and the affirmations' caption, each button
// 25 pixels high at 96 dpi and as much more as the resolution is.
void ListStrips(HWND list, int dpi) {
    ASSERT_TRUE(list);
    RECT client;
    GetClientRect(list, &client);
    const int height = MulDiv(25, dpi, 96);
    const auto row = [&](std::initializer_list<int> ids, int top, int bottom, const char* what) {
        int left = -1;
        for (const int id : ids) {
            const RECT r = PlaceIn(list, Control(list, id));
            EXPECT_EQ(r.bottom - r.top, height) << what << " " << id << " at " << dpi;
            EXPECT_GE(r.top, top) << what << " " << id << " at " << dpi;
            EXPECT_LE(r.bottom, bottom) << what << " " << id << " at " << dpi;
            EXPECT_GT(r.left, left) << what << " " << id << " at " << dpi << ": left to right";
            EXPECT_LE(r.right, client.right) << what << " " << id << " at " << dpi;
            left = r.right;
        }
    };
    const RECT categories = PlaceIn(list, Control(list, idCategories));
    const RECT caption = PlaceIn(list, Control(list, idEntriesLabel));
    const RECT entries = PlaceIn(list, Control(list, idEntries));
    row({idAddCategory, idRemoveCategory, idOpenFolder}, categories.bottom, caption.top,
        "under the categories");
    row({idAddEntry, idEditEntry, idRemoveEntry, idClose}, entries.bottom, client.bottom,
        "the bottom strip");
    EXPECT_EQ(client.right - PlaceIn(list, Control(list, idClose)).right, MulDiv(12, dpi, 96))
        << dpi;
}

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
            if (e.rfind(events::kLayoutFault, 0) == 0)
                faults.push_back(e);
            checked += e.rfind(events::kLayoutChecked, 0) == 0;
        }
        EXPECT_EQ(checked, 8) << dpi << ": six pages, the list window and the banner";
        for (const std::string& f : faults)
            ADD_FAILURE() << dpi << " dpi: " << f;
        // The windows grow with the resolution: the control window's client area.
        RECT client;
        GetClientRect(main, &client);
        EXPECT_EQ(client.right, MulDiv(281, static_cast<int>(dpi), 96)) << dpi;
        EXPECT_EQ(client.bottom, MulDiv(279, static_cast<int>(dpi), 96)) << dpi;
        ListStrips(program.Find(L"TfmAffirmations"), static_cast<int>(dpi));
        program.LogOff();
        EXPECT_EQ(program.WaitExit(), 0u) << dpi;
    }
}

// Moved to a monitor of another resolution, each window lays itself out
// again at it, as if it had been created there.
TEST(LayoutTest, AWindowMovedToAnotherResolutionLaysItselfOutAgain) {
    SettingsKeyGuard key;
    ScreenResolution screen(96);
    Sandbox box;
    Program program(box.InstallProgram());
    HWND main = program.WaitVisible(L"TfmMain");
    ASSERT_TRUE(main);
    HWND banner = program.Find(L"TfmBanner");
    HWND list = program.Find(L"TfmAffirmations");
    SendMessageW(banner, kDoorPlace, 0, 0);
    size_t seen = 0; // the marks of the rounds before
    for (const int dpi : {144, 120, 192}) {
        for (HWND w : {main, list, banner})
            SendMessageW(w, kDoorLayOutAt, static_cast<WPARAM>(dpi), 0);
        SendMessageW(main, kDoorCheckLayout, 0, 0);
        const std::vector<std::string> all = box.Lifecycle();
        const std::vector<std::string> marks(all.begin() + static_cast<std::ptrdiff_t>(seen),
                                             all.end());
        seen = all.size();
        int checked = 0;
        for (const std::string& e : marks) {
            if (e.rfind(events::kLayoutFault, 0) == 0)
                ADD_FAILURE() << dpi << " dpi: " << e;
            checked += e.rfind(events::kLayoutChecked, 0) == 0;
        }
        EXPECT_EQ(checked, 8) << dpi;
        for (const char* form : {"TfmMain", "TfmAffirmations", "TfmBanner"})
            EXPECT_EQ(
                std::count(marks.begin(), marks.end(),
                           form + std::string(events::kLaidOutAt) + std::to_string(dpi) + " dpi"),
                1)
                << form << " at " << dpi;
        RECT client;
        GetClientRect(main, &client);
        EXPECT_EQ(client.right, MulDiv(281, dpi, 96)) << dpi;
        EXPECT_EQ(client.bottom, MulDiv(279, dpi, 96)) << dpi;
    }
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
}

} // namespace
