#include "ui/Application.h"
#include "ui/Menus.h"
#include "ui/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Win32HelpersTest, AnsiTextIsCodePage1250) {
    ASSERT_EQ(GetACP(), 1250u) << "tests expect a Czech system";
    EXPECT_EQ(base::AnsiToWide("P\xEDsmo \x9E\x9A"), L"P\u00EDsmo \u017E\u0161");
    EXPECT_EQ(base::WideToAnsi(L"P\u00EDsmo \u017E\u0161"), "P\xEDsmo \x9E\x9A");
    EXPECT_EQ(base::Utf8ToWide("Zav\xC5\x99\xC3\xADt"), L"Zav\u0159\u00EDt");
}

TEST(Win32HelpersTest, TitleLowersLettersOfTheLocale) {
    struct Case {
        const wchar_t* path;
        const wchar_t* title;
    } cases[] = {
        {L"C:\\Programs\\TAVIMOR.EXE", L"Tavimor"},
        {L"C:\\\u017DLU\u0164OU\u010CK\u00DD K\u016E\u0147.EXE",
         L"\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148"},
        {L"C:\\A", L"A"},
        {L"C:\\Moje.Verze.1.exe", L"Moje"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::TitleForExePath(c.path), c.title);
}

TEST(Win32HelpersTest, OnlyAFileIsAnExistingFile) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // A folder name outside the code page: "?" through the ANSI calls.
    const std::wstring dir =
        std::wstring(temp) + L"tavimor-Jiří-Søren-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    const std::wstring file = dir + L"\\Config.cfg";
    EXPECT_FALSE(base::IsExistingFile(file));
    EXPECT_FALSE(base::IsExistingFile(dir));
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(base::IsExistingFile(file));
    DeleteFileW(file.c_str());
    RemoveDirectoryW(dir.c_str());
}

// A menu item that does not apply goes out of the menu and comes back in its
// place, with its caption; a submenu's items are the submenu's, and it stays
// with the menu.
TEST(Win32HelpersTest, AMenuItemTakenOutComesBackInItsPlace) {
    ui::TPopupMenu menu;
    menu.AddItem(0x8001, "a", nullptr);
    menu.AddSubmenu("b", {{0x8002, "b1"}, {0x8003, "b2"}});
    menu.AddItem(0x8004, "\xC4\x8D", nullptr);
    menu.AddSeparator();
    menu.AddItem(0x8005, "d", nullptr);
    const HMENU h = menu.Handle();
    const auto ids = [h] {
        std::vector<UINT> all;
        for (int i = 0; i < GetMenuItemCount(h); ++i)
            all.push_back(GetMenuItemID(h, i));
        return all;
    };
    const UINT submenu = static_cast<UINT>(-1);
    EXPECT_EQ(ids(), (std::vector<UINT>{0x8001, submenu, 0x8004, 0, 0x8005}));
    menu.SetItemShown(0x8004, false);
    menu.SetItemShown(0x8004, false);
    EXPECT_EQ(ids(), (std::vector<UINT>{0x8001, submenu, 0, 0x8005}));
    menu.SetItemShown(0x8004, true);
    menu.SetItemShown(0x8004, true);
    EXPECT_EQ(ids(), (std::vector<UINT>{0x8001, submenu, 0x8004, 0, 0x8005}));
    wchar_t caption[8] = L"";
    GetMenuStringW(h, 0x8004, caption, 8, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(caption), L"\x010D");
    const HMENU sub = GetSubMenu(h, 1);
    ASSERT_TRUE(sub);
    ASSERT_EQ(GetMenuItemCount(sub), 2);
    EXPECT_EQ(GetMenuItemID(sub, 0), 0x8002u);
    EXPECT_EQ(GetMenuItemID(sub, 1), 0x8003u);
}

} // namespace
