#pragma once
// Time zones with known rules for the gate's tests, and the calendar to name
// instants by their dates.
#include "banner/WallClock.h"

#include <cstdint>

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
constexpr std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The year a day falls in.
constexpr std::int64_t YearOfDay(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    return yoe + era * 400 + (mp >= 10 ? 1 : 0);
}

// The local clock's reading at that date and time.
constexpr TLocalMs Local(std::int64_t y, std::int64_t mo, std::int64_t d, std::int64_t h = 0,
                         std::int64_t mi = 0, std::int64_t s = 0) {
    return DaysFromCivil(y, mo, d) * kDayMs + h * kHourMs + mi * kMinuteMs + s * 1000;
}
// The instant whose UTC reading is that date and time.
constexpr TUtcMs Utc(std::int64_t y, std::int64_t mo, std::int64_t d, std::int64_t h = 0,
                     std::int64_t mi = 0, std::int64_t s = 0) {
    return Local(y, mo, d, h, mi, s);
}
// The instant at which a clock `offset` minutes ahead of UTC reads that.
constexpr TUtcMs At(std::int64_t y, std::int64_t mo, std::int64_t d, std::int64_t h,
                    std::int64_t mi, std::int32_t offset) {
    return Local(y, mo, d, h, mi) - offset * kMinuteMs;
}

// Central European time as the European Union keeps it (Europe/Prague since
// 1996): +1 hour, +2 from the last Sunday of March to the last Sunday of
// October, changing at 01:00 UTC.
class TPragueZone final : public TTimeZone {
public:
    std::int32_t UtcOffsetMinutes(TUtcMs utc) const override {
        const std::int64_t year = YearOfDay(DayOf(utc));
        const TUtcMs summer = LastSunday(year, 3) * kDayMs + kHourMs;
        const TUtcMs winter = LastSunday(year, 10) * kDayMs + kHourMs;
        return utc >= summer && utc < winter ? 120 : 60;
    }

private:
    // March and October have 31 days; Sunday is weekday 6 counted from Monday.
    static std::int64_t LastSunday(std::int64_t year, std::int64_t month) {
        const std::int64_t last = DaysFromCivil(year, month, 31);
        return last - (WeekdayOf(last) + 1) % 7;
    }
};

// One change of the offset at a given instant, from `before` to `after`
// minutes: a zone whose clock skips or repeats whatever hour the test names.
class TOneChangeZone final : public TTimeZone {
public:
    TOneChangeZone(TUtcMs change, std::int32_t before, std::int32_t after)
        : change_(change), before_(before), after_(after) {}
    std::int32_t UtcOffsetMinutes(TUtcMs utc) const override {
        return utc < change_ ? before_ : after_;
    }

private:
    TUtcMs change_;
    std::int32_t before_;
    std::int32_t after_;
};
