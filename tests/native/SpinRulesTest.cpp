#include "ui/SpinRules.h"

#include <gtest/gtest.h>

namespace {

constexpr ui::TSpinRange kFlash{1, 300000, 10};

TEST(SpinRulesTest, TextReadsAsADecimalNumberOrTheLowerBound) {
    const struct {
        const char16_t* text;
        std::int32_t value;
    } cases[] = {
        {u"20", 20},
        {u"500", 500}, // typed values are not bounded
        {u"-7", -7},
        {u"+8", 8},
        {u"007", 7},
        {u"2147483647", 2147483647},
        {u"-2147483648", INT32_MIN},
        {u"", 1},
        {u"-", 1},
        {u"+", 1},
        {u",", 1},
        {u"1,5", 1},
        {u"12a", 1},
        {u" 5", 1},
        {u"--5", 1},
        {u"2147483648", 1},
        {u"-2147483649", 1},
        {u"99999999999999999999", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::SpinValue(c.text, kFlash), c.value)
            << std::u16string_view(c.text).size() << " characters";
}

TEST(SpinRulesTest, BoundsApplyOnlyToARealRange) {
    EXPECT_EQ(kFlash.Bound(0), 1);
    EXPECT_EQ(kFlash.Bound(500000), 300000);
    EXPECT_EQ(kFlash.Bound(299995 + 10), 300000);
    EXPECT_EQ(kFlash.Bound(20 + 10), 30);
    EXPECT_EQ(kFlash.Bound(std::int64_t{INT32_MIN} - 10), 1);
    const ui::TSpinRange none{5, 5, 1};
    EXPECT_EQ(none.Bound(-3), -3);
}

TEST(SpinRulesTest, OnlyNumberCharactersAndEditingKeysCanBeTyped) {
    for (char16_t c : std::u16string_view(u"0123456789+-,\b\x03\x16\x18\x1A"))
        EXPECT_TRUE(ui::IsSpinChar(c, u',')) << static_cast<int>(c);
    for (char16_t c : std::u16string_view(u"aZ .e\r\x00E1\x0159 "))
        EXPECT_FALSE(ui::IsSpinChar(c, u',')) << static_cast<int>(c);
    EXPECT_TRUE(ui::IsSpinChar(u'.', u'.'));
}

} // namespace
