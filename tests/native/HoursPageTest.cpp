// The "Kdy" page's rows: the stored text read into them and made back, the
// faults of a time as the user leaves its field, and a day ticked on.
#include "control/HoursPage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

THoursRow Row(const char* from, const char* to, const char* from2 = "", const char* to2 = "") {
    return {true, {from, to, from2, to2}};
}

TEST(HoursPageTest, TheStoredTextIsReadIntoRowsAndMadeBackAsTheSameHours) {
    for (const char* text : {"po-pá 8:00-12:00 13:00-17:00, so 9:00-12:00", "pá 22:00-2:00",
                             "ne 0:00-24:00", "út 7:05-8:00 20:00-6:00, čt 7:05-8:00"}) {
        const THoursPage page = HoursPageOf(text);
        EXPECT_TRUE(page.limited) << text;
        const std::optional<std::string> back = HoursText(page);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, text);
    }
    const THoursPage week = HoursPageOf("po-pá 8:00-12:00 13:00-17:00, so 9:00-12:00");
    EXPECT_EQ(week.rows[1], Row("8:00", "12:00", "13:00", "17:00"));
    EXPECT_EQ(week.rows[5], Row("9:00", "12:00"));
    EXPECT_FALSE(week.rows[6].on);
    EXPECT_EQ(HoursPageOf("pá 22:00-2:00").rows[4], Row("22:00", "2:00"));
}

TEST(HoursPageTest, AlwaysLeavesTheTickOffAndOffersAWorkingWeek) {
    for (const char* text : {"", "  ", "po 8-17", "xx"}) {
        const THoursPage page = HoursPageOf(text);
        EXPECT_FALSE(page.limited) << text;
        for (std::int32_t day = 0; day < kDaysOfWeek; ++day)
            EXPECT_EQ(page.rows[static_cast<std::size_t>(day)],
                      day < 5 ? Row("8:00", "17:00") : THoursRow{})
                << text << " " << day;
        EXPECT_EQ(HoursText(page), std::string()) << text << ": off is always";
        THoursPage on = page;
        on.limited = true;
        EXPECT_EQ(HoursText(on), "po-pá 8:00-17:00") << text;
    }
}

TEST(HoursPageTest, ATimeAtFaultIsNamedAndNothingIsStored) {
    const struct {
        THoursRow row;
        std::int32_t field;
        TTimeFault fault;
    } cases[] = {
        {Row("8:00", "17:00"), 0, TTimeFault::None},
        {Row("08:00", "17:00"), 0, TTimeFault::None},
        {Row(" 8:00 ", "24:00"), 1, TTimeFault::None},
        {Row("22:00", "0:00"), 1, TTimeFault::None},
        {Row("8", "17:00"), 0, TTimeFault::NotATime},
        {Row("8:0", "17:00"), 0, TTimeFault::NotATime},
        {Row("8:000", "17:00"), 0, TTimeFault::NotATime},
        {Row("8:60", "17:00"), 0, TTimeFault::NotATime},
        {Row("25:00", "17:00"), 0, TTimeFault::NotATime},
        {Row("8:00", "24:01"), 1, TTimeFault::NotATime},
        {Row("123:00", "17:00"), 0, TTimeFault::NotATime},
        {Row(":00", "17:00"), 0, TTimeFault::NotATime},
        {Row("8:00", "17:00", "1a:00", "20:00"), 2, TTimeFault::NotATime},
        {Row("24:00", "2:00"), 0, TTimeFault::NoStartAt24},
        {Row("8:00", ""), 1, TTimeFault::Missing},
        {Row("", "17:00"), 0, TTimeFault::Missing},
        {Row("8:00", "17:00", "18:00", ""), 3, TTimeFault::Missing},
        {Row("", ""), 0, TTimeFault::NoRange},
        {Row("", "", "18:00", "20:00"), 0, TTimeFault::None},
        {Row("8:00", "8:00"), 1, TTimeFault::SameTimes},
        {Row("0:00", "24:00"), 1, TTimeFault::None},
        {Row("0:00", "0:00"), 1, TTimeFault::SameTimes},
    };
    for (const auto& c : cases) {
        THoursPage page = HoursPageOf("");
        page.limited = true;
        page.rows[2] = c.row;
        const std::string what =
            c.row.times[0] + "|" + c.row.times[1] + "|" + c.row.times[2] + "|" + c.row.times[3];
        EXPECT_EQ(FieldFault(page, 2, c.field), c.fault) << what;
        const std::optional<TFieldAt> first = FirstFault(page);
        EXPECT_EQ(HoursText(page).has_value(), !first) << what;
        if (c.fault != TTimeFault::None) {
            ASSERT_TRUE(first) << what;
            EXPECT_EQ(first->day, 2) << what;
            EXPECT_EQ(first->field, c.field) << what;
            EXPECT_EQ(first->fault, c.fault) << what;
        }
        // A day not ticked, or the page's tick off, keeps any text unread.
        page.rows[2].on = false;
        EXPECT_EQ(FieldFault(page, 2, c.field), TTimeFault::None) << what;
        page.rows[2].on = true;
        page.limited = false;
        EXPECT_EQ(HoursText(page), std::string()) << what;
    }
}

TEST(HoursPageTest, ADayTickedWithoutTimesTakesTheNearestAboveOrTheWorkingDay) {
    THoursPage page;
    page.limited = true;
    TickDay(page, 0, true);
    EXPECT_EQ(page.rows[0], Row("8:00", "17:00"));
    page.rows[0] = Row("7:00", "11:00", "12:00", "15:30");
    TickDay(page, 3, true);
    EXPECT_EQ(page.rows[3], page.rows[0]);
    page.rows[3] = Row("6:00", "14:00");
    TickDay(page, 3, false);
    EXPECT_EQ(page.rows[3].times, Row("6:00", "14:00").times) << "off keeps what was typed";
    TickDay(page, 3, true);
    EXPECT_EQ(page.rows[3], Row("6:00", "14:00"));
    TickDay(page, 6, true);
    EXPECT_EQ(page.rows[6], Row("6:00", "14:00")) << "the nearest ticked day above";
    EXPECT_EQ(HoursText(page), "po 7:00-11:00 12:00-15:30, čt 6:00-14:00, ne 6:00-14:00");
}

// The text has no word for never: the last day ticked off turns the limit
// off, so that the page never shows hours while the show runs at any time,
// and the limit ticked on again offers the working week.
TEST(HoursPageTest, TheLastDayTickedOffTurnsTheLimitOff) {
    THoursPage page = HoursPageOf("út 9:00-10:00, so 9:00-10:00");
    TickDay(page, 1, false);
    EXPECT_TRUE(page.limited);
    EXPECT_EQ(HoursText(page), "so 9:00-10:00");
    TickDay(page, 5, false);
    EXPECT_FALSE(page.limited);
    EXPECT_EQ(HoursText(page), std::string());
    EXPECT_EQ(page.rows[5].times, Row("9:00", "10:00").times) << "what was typed stays";
    TickLimited(page, true);
    EXPECT_EQ(page, HoursPageOf("po-pá 8:00-17:00"));
    TickLimited(page, false);
    TickLimited(page, true);
    EXPECT_EQ(page, HoursPageOf("po-pá 8:00-17:00")) << "days ticked keep their times";
    THoursPage none;
    none.limited = true;
    EXPECT_EQ(HoursText(none), std::string()) << "no range on any day: always";
}

TEST(HoursPageTest, OnlyDigitsAndTheColonAreTyped) {
    for (const char16_t c : std::u16string(u"0123456789:"))
        EXPECT_TRUE(IsTimeChar(c));
    for (const char16_t c : std::u16string(u"-.,; aA\u00e1"))
        EXPECT_FALSE(IsTimeChar(c));
}

} // namespace
