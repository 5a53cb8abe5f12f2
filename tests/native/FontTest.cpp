#include "ui/Font.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from the platform defaults of a 96 dpi screen.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformFontDefaults() = TFontDefaults{}; }
    void TearDown() override { PlatformFontDefaults() = TFontDefaults{}; }
    static void AtDpi(int dpi) { PlatformFontDefaults().pixelsPerInch = dpi; }
};

TEST(MulDivRoundTest, RoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {8, 96, 72, 11},
        {8, 120, 72, 13},
        {8, 144, 72, 16},
        {-11, 72, 96, -8},
        {-11, 72, 120, -7},
        {-13, 72, 120, -8},
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {5, 1, -2, -3},
        {7, 0, 3, 0},
        {2147483647, 2, 2, 2147483647},
        {1, 1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST_F(FontTest, DefaultFontAt96And120Dpi) {
    const TFont at96;
    EXPECT_EQ(at96.Name(), "MS Sans Serif");
    EXPECT_EQ(at96.Height, -11);
    EXPECT_EQ(at96.Size(), 8);
    EXPECT_EQ(at96.Charset, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(at96.Color), 0x80000008u);
    EXPECT_EQ(at96.Pitch, TFontPitch::fpDefault);
    EXPECT_EQ(at96.Style, 0);

    AtDpi(120);
    const TFont at120;
    EXPECT_EQ(at120.Height, -13);
    EXPECT_EQ(at120.Size(), 8);
}

TEST_F(FontTest, HeightIsPixelsSoSizeFollowsTheScreen) {
    TFont font;
    font.Height = -11;
    EXPECT_EQ(font.Size(), 8);
    AtDpi(120);
    TFont on120;
    on120.Height = -11;
    EXPECT_EQ(on120.Size(), 7);
    on120.SetSize(12);
    EXPECT_EQ(on120.Height, -20);
    // A positive height is a cell height and gives a negative size.
    on120.Height = 20;
    EXPECT_EQ(on120.Size(), -12);
}

TEST_F(FontTest, ExtremeHeightsDoNotOverflow) {
    TFont font;
    font.Height = INT32_MIN;
    EXPECT_EQ(font.Size(), 1610612736);
    font.SetSize(INT32_MIN);
    EXPECT_EQ(font.Height, static_cast<std::int32_t>(
                               0u - static_cast<std::uint32_t>(MulDivRound(INT32_MIN, 96, 72))));
}

TEST_F(FontTest, NameIsCutTo31AndEmptyNameChangesNothing) {
    TFont font;
    font.SetName(std::string(40, 'N'));
    EXPECT_EQ(font.Name(), std::string(31, 'N'));
    font.SetName("");
    EXPECT_EQ(font.Name(), std::string(31, 'N'));
    font.SetName("Arial");
    EXPECT_EQ(font.Name(), "Arial");
}

TEST_F(FontTest, FarEastDefaultsReachNewFonts) {
    PlatformFontDefaults().name = "Gothic";
    PlatformFontDefaults().points = 9;
    PlatformFontDefaults().charset = SHIFTJIS_CHARSET_VALUE;
    const TFont font;
    EXPECT_EQ(font.Name(), "Gothic");
    EXPECT_EQ(font.Height, -12);
    EXPECT_EQ(font.Charset, 128);
}

TEST_F(FontTest, AssignCopiesEveryAttributeButKeepsOwnScreen) {
    TFont source;
    source.SetName("Times New Roman");
    source.Height = -20;
    source.Charset = 238;
    source.Color = 0x0000FF;
    source.Pitch = TFontPitch::fpFixed;
    source.Style = fsBold | fsStrikeOut;
    AtDpi(120);
    TFont target;
    target.Assign(source);
    EXPECT_EQ(target.Name(), "Times New Roman");
    EXPECT_EQ(target.Height, -20);
    EXPECT_EQ(target.Charset, 238);
    EXPECT_EQ(target.Color, 0x0000FF);
    EXPECT_EQ(target.Pitch, TFontPitch::fpFixed);
    EXPECT_EQ(target.Style, fsBold | fsStrikeOut);
    EXPECT_EQ(target.PixelsPerInch(), 120);
}

} // namespace
