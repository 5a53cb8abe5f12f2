#include "settings/kvOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OptionsTest, FreshRecordHoldsTheDefaults) {
    std::vector<std::string> probed;
    const TOptions o("C:\\Program Files\\Tavimor\\Tavimor.exe", [&](const std::string& p) {
        probed.push_back(p);
        return false;
    });
    EXPECT_EQ(probed, std::vector<std::string>{"C:\\Program Files\\Tavimor\\Config.cfg"});
    EXPECT_TRUE(o.UseRegistry);
    EXPECT_EQ(o.Interval, 4);
    EXPECT_EQ(o.Flash, 20);
    EXPECT_EQ(o.Method, dmFlash);
    EXPECT_EQ(o.Select, soSequential);
    EXPECT_EQ(o.Opacity, 150);
    EXPECT_EQ(o.Position, bpCursor);
    EXPECT_EQ(o.BannerFont(), TFont());
    EXPECT_EQ(o.RootKey, TRootKey::CurrentUser);
    EXPECT_EQ(o.RegistryKey, "\\Software\\Kelvara\\Tavimor");
    EXPECT_EQ(o.RegistryValue, "Options");
    EXPECT_EQ(o.ConfigFile, "C:\\Program Files\\Tavimor\\Config.cfg");
}

TEST(OptionsTest, ConfigFileBesideTheExecutable) {
    struct Case {
        const char* exe;
        const char* config;
    } cases[] = {
        {"C:\\a.b\\Tavimor.exe", "C:\\a.b\\Config.cfg"},
        {"C:Tavimor.exe", "C:Config.cfg"},
        {"\\\\server\\share\\T.exe", "\\\\server\\share\\Config.cfg"},
        {"Tavimor.exe", "Config.cfg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOptions(c.exe, [](const std::string&) { return false; }).ConfigFile, c.config);
}

TEST(OptionsTest, AnExistingConfigFileChoosesTheFileStore) {
    const TOptions o("C:\\T\\Tavimor.exe", [](const std::string&) { return true; });
    EXPECT_FALSE(o.UseRegistry);
}

TEST(OptionsTest, SetDefaultsLeavesPositionFontAndStoreAlone) {
    TOptions o("C:\\T\\Tavimor.exe", [](const std::string&) { return true; });
    TFont font;
    font.SetName("Arial");
    o.SetBannerFont(font);
    o.Position = bpCustom;
    o.Interval = -5;
    o.Flash = 0;
    o.Method = 7;
    o.Select = 9;
    o.Opacity = 400;
    o.SetDefaults();
    EXPECT_EQ(o.Interval, 4);
    EXPECT_EQ(o.Flash, 20);
    EXPECT_EQ(o.Method, dmFlash);
    EXPECT_EQ(o.Select, soSequential);
    EXPECT_EQ(o.Opacity, 150);
    EXPECT_EQ(o.Position, bpCustom);
    EXPECT_EQ(o.BannerFont().Name(), "Arial");
    EXPECT_FALSE(o.UseRegistry);
}

TEST(OptionsTest, BannerFontIsACopy) {
    TOptions o("C:\\T\\Tavimor.exe", [](const std::string&) { return false; });
    TFont dialogFont;
    dialogFont.SetName("Verdana");
    dialogFont.Height = -30;
    o.SetBannerFont(dialogFont);
    dialogFont.SetName("Courier New");
    dialogFont.Height = -8;
    EXPECT_EQ(o.BannerFont().Name(), "Verdana");
    EXPECT_EQ(o.BannerFont().Height, -30);
}

} // namespace
