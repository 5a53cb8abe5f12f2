// The working hours: their text form read and written, whether they hold at a
// reading of the local clock, and when they next begin, walked across days,
// ranges that cross midnight and both days of a change of the clock.
#include "banner/WorkingHours.h"
#include "FakeZones.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const TPragueZone kPrague;

// Times of the clock as minutes.
constexpr std::int32_t H(std::int32_t hours, std::int32_t minutes = 0) {
    return hours * 60 + minutes;
}

TEST(WorkingHoursTest, TextsAreReadAndWrittenInTheirCanonicalForm) {
    const struct Case {
        const char* text;
        const char* canonical;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"po-pá 8:00-12:00 13:00-17:00, so 9:00-12:00",
         "po-pá 8:00-12:00 13:00-17:00, so 9:00-12:00"},
        {"  Po-PÁ 08:00-12:00   13:00 - 17:00 ,so 9:00-12:00 ",
         "po-pá 8:00-12:00 13:00-17:00, so 9:00-12:00"},
        {"po 8:00-9:00, út 8:00-9:00, st 8:00-9:00", "po-st 8:00-9:00"},
        {"ÚT 8:00-9:00, Čt 8:00-9:00", "út 8:00-9:00, čt 8:00-9:00"},
        {"po 8:00-9:00, st 8:00-9:00", "po 8:00-9:00, st 8:00-9:00"},
        {"po-po 8:00-9:00", "po 8:00-9:00"},
        {"so-ne 9:00-12:00, po-pá 8:00-17:00", "po-pá 8:00-17:00, so-ne 9:00-12:00"},
        {"po 13:00-17:00 8:00-12:00", "po 8:00-12:00 13:00-17:00"},
        {"pá 22:00-2:00", "pá 22:00-2:00"},
        {"ne 22:00-0:00", "ne 22:00-24:00"},
        {"ne 22:00-24:00", "ne 22:00-24:00"},
        {"po-ne 0:00-24:00", "po-ne 0:00-24:00"},
        {"\tst\t7:05-7:06", "st 7:05-7:06"},
        {"po 23:59-0:00 0:00-0:01", "po 0:00-0:01 23:59-24:00"},
        {"po 12:00-11:59", "po 12:00-11:59"},
    };
    for (const Case& c : cases) {
        const std::optional<THours> hours = ParseHours(c.text);
        ASSERT_TRUE(hours) << c.text;
        EXPECT_EQ(FormatHours(*hours), c.canonical) << c.text;
        EXPECT_EQ(ParseHours(FormatHours(*hours)), hours) << c.text;
    }
    EXPECT_TRUE(ParseHours("")->Always());
    EXPECT_FALSE(ParseHours("ne 0:00-0:01")->Always());
}

TEST(WorkingHoursTest, TextsThatCannotBeReadAreRefused) {
    for (const char* text : {
             "po",                                   // a day without hours
             "po 8:00",                              // a time without its end
             "po 8:00-",                             // an end missing
             "8:00-9:00",                            // no day
             "po 8:00-9:00 10:00-11:00 12:00-13:00", // three ranges
             "po 8:00-8:00",                         // the same time twice
             "po 0:00-0:00",                         // the same time twice at midnight
             "po 0:00-24:00 24:00-1:00",             // 24:00 starts nothing
             "po 8:00-24:01",                        // past the day's end
             "po 8:60-9:00",                         // no such minute
             "po 25:00-26:00",                       // no such hour
             "po 123:00-9:00",                       // three digits of hours
             "po 8:0-9:00",                          // one digit of minutes
             "po 800-900",                           // no colon
             "po 8:00-9:0012:00",                    // two times run together
             "pá-po 8:00-9:00",                      // a run round the week's end
             "po 8:00-9:00, po 10:00-11:00",         // a day named twice
             "po-st 8:00-9:00, út 10:00-11:00",      // a day named twice in a run
             "pondělí 8:00-9:00",                    // not an abbreviation
             "ut 8:00-9:00",                         // without its accent
             "po 8:00-9:00,",                        // a group missing
             ", po 8:00-9:00",                       // a group missing
             "po 8:00-9:00; út 8:00-9:00",           // another separator
             "po 8:00\xE2\x80\x93"
             "9:00",          // an en dash
             "po 8:00-9:00 x" // something after the hours
         })
        EXPECT_FALSE(ParseHours(text)) << text;
}

TEST(WorkingHoursTest, HoursMadeByHandComeBackFromTheirText) {
    EXPECT_EQ(RangeOf(H(22), H(2)), (TTimeRange{H(22), H(26)}));
    EXPECT_EQ(RangeOf(H(22), 0), (TTimeRange{H(22), H(24)}));
    EXPECT_EQ(RangeOf(0, H(24)), (TTimeRange{0, H(24)}));
    for (const auto& [from, to] :
         {std::pair{H(8), H(8)}, {0, 0}, {H(24), H(1)}, {-1, H(1)}, {H(1), H(24) + 1}})
        EXPECT_FALSE(RangeOf(from, to)) << from << "-" << to;

    THours hours;
    EXPECT_TRUE(hours.Always());
    EXPECT_TRUE(hours.Add(0, {H(13), H(17)}));
    EXPECT_TRUE(hours.Add(0, {H(8), H(12)}));
    EXPECT_FALSE(hours.Add(0, {H(18), H(19)})) << "a third range";
    EXPECT_FALSE(hours.Add(7, {H(8), H(9)})) << "no eighth day";
    EXPECT_FALSE(hours.Add(1, {H(9), H(9)})) << "an empty range";
    EXPECT_FALSE(hours.Add(1, {H(9), H(33) + 1})) << "longer than a day";
    EXPECT_FALSE(hours.Add(1, {H(24), H(25)})) << "a start at the day's end";
    EXPECT_TRUE(hours.Add(4, {H(22), H(26)}));
    EXPECT_TRUE(hours.Add(5, {H(22), H(24)}));
    EXPECT_TRUE(hours.Add(6, {0, H(24)}));
    EXPECT_TRUE(hours.Add(2, {H(23, 59), H(47, 58)}));
    EXPECT_FALSE(hours.Always());
    EXPECT_EQ(hours.Day(0).size(), 2u);
    EXPECT_EQ(hours.Day(0)[0], (TTimeRange{H(8), H(12)})) << "in the order of their starts";
    EXPECT_EQ(FormatHours(hours), "po 8:00-12:00 13:00-17:00, st 23:59-23:58, pá 22:00-2:00, so "
                                  "22:00-24:00, ne 0:00-24:00");
    EXPECT_EQ(ParseHours(FormatHours(hours)), hours);
}

TEST(WorkingHoursTest, HoursHoldOnTheirDaysAndPastMidnightIntoTheNext) {
    const THours hours =
        *ParseHours("po-čt 8:00-12:00 13:00-17:00, pá 8:00-12:00 22:00-2:00, ne 0:00-24:00");
    // 2025-06-09 is a Monday.
    const struct Case {
        TLocalMs local;
        bool holds;
    } cases[] = {
        {Local(2025, 6, 9, 7, 59), false},      {Local(2025, 6, 9, 8, 0), true},
        {Local(2025, 6, 9, 12) - 1, true},      {Local(2025, 6, 9, 12, 0), false},
        {Local(2025, 6, 9, 16, 59), true},      {Local(2025, 6, 9, 17, 0), false},
        {Local(2025, 6, 13, 21, 59), false},    {Local(2025, 6, 13, 23, 0), true},
        {Local(2025, 6, 14, 1, 59), true},      {Local(2025, 6, 14, 2, 0), false},
        {Local(2025, 6, 14, 8, 30), false},     {Local(2025, 6, 15, 0, 0), true},
        {Local(2025, 6, 15, 23, 59, 59), true}, {Local(2025, 6, 16, 0, 0), false},
        {Local(1969, 12, 29, 9, 0), true}, // a Monday before 1970
    };
    for (const Case& c : cases)
        EXPECT_EQ(InHours(hours, c.local), c.holds) << c.local;
    EXPECT_TRUE(InHours(THours{}, Local(2025, 6, 9, 3, 0))) << "no hours: always";
}

TEST(WorkingHoursTest, TheNextStartIsFoundAcrossDaysMidnightAndChangesOfTheClock) {
    const struct Case {
        const char* what;
        const char* hours;
        TUtcMs now;
        std::optional<TUtcMs> start;
    } cases[] = {
        {"within them: now", "po-pá 8:00-17:00", At(2025, 6, 11, 10, 0, 120),
         At(2025, 6, 11, 10, 0, 120)},
        {"later today", "po-pá 8:00-17:00", At(2025, 6, 11, 7, 0, 120), At(2025, 6, 11, 8, 0, 120)},
        {"between today's ranges", "st 8:00-12:00 13:00-17:00", At(2025, 6, 11, 12, 30, 120),
         At(2025, 6, 11, 13, 0, 120)},
        {"friday evening: monday", "po-pá 8:00-17:00", At(2025, 6, 13, 17, 30, 120),
         At(2025, 6, 16, 8, 0, 120)},
        {"the same day next week", "po 8:00-9:00", At(2025, 6, 9, 9, 0, 120),
         At(2025, 6, 16, 8, 0, 120)},
        {"into saturday by friday's range", "pá 22:00-2:00", At(2025, 6, 14, 1, 0, 120),
         At(2025, 6, 14, 1, 0, 120)},
        {"past its end: next friday", "pá 22:00-2:00", At(2025, 6, 14, 2, 0, 120),
         At(2025, 6, 20, 22, 0, 120)},
        // 2025-03-30: 2:00 CET becomes 3:00 CEST at 01:00 UTC.
        {"spring: a day of 23 hours", "ne 8:00-9:00", At(2025, 3, 30, 1, 0, 60),
         At(2025, 3, 30, 8, 0, 120)},
        {"spring: a start the clock skips", "ne 2:30-5:00", At(2025, 3, 30, 1, 0, 60),
         Utc(2025, 3, 30, 1, 0)},
        {"spring: a range the clock skips whole", "ne 2:00-2:30", At(2025, 3, 30, 1, 0, 60),
         At(2025, 4, 6, 2, 0, 120)},
        {"spring: from saturday", "ne 8:00-9:00", At(2025, 3, 29, 12, 0, 60),
         At(2025, 3, 30, 8, 0, 120)},
        // 2025-10-26: 3:00 CEST becomes 2:00 CET at 01:00 UTC.
        {"autumn: a day of 25 hours", "ne 8:00-9:00", At(2025, 10, 26, 1, 0, 120),
         At(2025, 10, 26, 8, 0, 60)},
        {"autumn: the second 2:30", "ne 2:30-2:45", At(2025, 10, 26, 2, 50, 120),
         At(2025, 10, 26, 2, 30, 60)},
        {"autumn: the clock falls back into a range", "ne 1:30-2:30", At(2025, 10, 26, 2, 40, 120),
         Utc(2025, 10, 26, 1, 0)},
        {"autumn: from saturday", "ne 8:00-9:00", At(2025, 10, 25, 12, 0, 120),
         At(2025, 10, 26, 8, 0, 60)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextHoursStart(*ParseHours(c.hours), kPrague, c.now), c.start) << c.what;
    EXPECT_EQ(NextHoursStart(THours{}, kPrague, Utc(2025, 6, 11)), Utc(2025, 6, 11)) << "always";
}

TEST(WallClockTest, TheNextMidnightIsTheComingOneOnEveryKindOfDay) {
    // Zones whose clock jumps over its midnight, or goes back across it.
    // 23:30 goes on as 0:30; 0:30 goes back to 23:30.
    const TOneChangeZone skipsMidnight(Utc(2025, 11, 2, 2, 30), -180, -120);
    const TOneChangeZone repeatsMidnight(Utc(2025, 2, 16, 2, 30), -120, -180);
    const struct Case {
        const char* what;
        const TTimeZone* zone;
        TUtcMs now;
        TUtcMs midnight;
    } cases[] = {
        {"afternoon", &kPrague, At(2025, 6, 11, 14, 0, 120), At(2025, 6, 12, 0, 0, 120)},
        {"23:59", &kPrague, At(2025, 6, 11, 23, 59, 120), At(2025, 6, 12, 0, 0, 120)},
        {"a millisecond before", &kPrague, At(2025, 6, 12, 0, 0, 120) - 1,
         At(2025, 6, 12, 0, 0, 120)},
        {"at midnight: the next", &kPrague, At(2025, 6, 12, 0, 0, 120), At(2025, 6, 13, 0, 0, 120)},
        {"the spring day", &kPrague, At(2025, 3, 30, 1, 0, 60), At(2025, 3, 31, 0, 0, 120)},
        {"the eve of spring, 23:59", &kPrague, At(2025, 3, 29, 23, 59, 60),
         At(2025, 3, 30, 0, 0, 60)},
        {"the autumn day", &kPrague, At(2025, 10, 26, 1, 0, 120), At(2025, 10, 27, 0, 0, 60)},
        {"the autumn day, 23:59", &kPrague, At(2025, 10, 26, 23, 59, 60),
         At(2025, 10, 27, 0, 0, 60)},
        {"a midnight the clock skips", &skipsMidnight, At(2025, 11, 1, 22, 0, -180),
         Utc(2025, 11, 2, 2, 30)},
        {"a midnight the clock passes twice: the first", &repeatsMidnight,
         At(2025, 2, 15, 22, 0, -120), Utc(2025, 2, 16, 2, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextLocalMidnight(*c.zone, c.now), c.midnight) << c.what;
}

TEST(WallClockTest, TheCalendarCountsDaysAndWeekdaysBothSidesOf1970) {
    EXPECT_EQ(WeekdayOf(DayOf(Local(2025, 6, 9, 12))), 0) << "a Monday";
    EXPECT_EQ(WeekdayOf(DayOf(Local(2025, 6, 15, 23, 59))), 6) << "a Sunday";
    EXPECT_EQ(WeekdayOf(DayOf(Local(1970, 1, 1))), 3) << "a Thursday";
    EXPECT_EQ(WeekdayOf(DayOf(Local(1969, 12, 31, 23, 59))), 2) << "a Wednesday";
    EXPECT_EQ(TimeOfDay(Local(1969, 12, 31, 23, 59)), 1439 * kMinuteMs);
    EXPECT_EQ(LocalOf(kPrague, Utc(2025, 3, 30, 1, 0) - 1), Local(2025, 3, 30, 2, 0) - 1);
    EXPECT_EQ(LocalOf(kPrague, Utc(2025, 3, 30, 1, 0)), Local(2025, 3, 30, 3, 0));
    EXPECT_EQ(NextOffsetChange(kPrague, Utc(2025, 3, 29), Utc(2025, 3, 31)),
              Utc(2025, 3, 30, 1, 0));
    EXPECT_EQ(NextOffsetChange(kPrague, Utc(2025, 3, 30, 1, 0), Utc(2025, 4, 30)), std::nullopt);
}

} // namespace
