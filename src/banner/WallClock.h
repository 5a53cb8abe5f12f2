#pragma once
// The clock on the wall: instants are counted in UTC, and the local time the
// user reads is the instant moved by the zone's offset at that instant. The
// zone is asked only for its offset, so a day that springs forward or falls
// back is walked exactly, change by change, instead of being assumed to last
// 24 hours.

#include <cstdint>
#include <optional>

// Milliseconds since 1970-01-01 00:00 UTC.
using TUtcMs = std::int64_t;
// The local wall clock, counted as if its reading were a UTC time: the
// milliseconds since 1970-01-01 00:00 of the local calendar.
using TLocalMs = std::int64_t;

inline constexpr std::int64_t kMinuteMs = 60 * 1000;
inline constexpr std::int64_t kHourMs = 60 * kMinuteMs;
inline constexpr std::int64_t kDayMs = 24 * kHourMs;

// The system's time zone as the gate needs it. Windows keeps its offsets in
// whole minutes; the offset may change at any instant the zone's rules say.
class TTimeZone {
public:
    // Local time minus UTC at this instant, in minutes (+60 in a Central
    // European winter, +120 in its summer).
    virtual std::int32_t UtcOffsetMinutes(TUtcMs utc) const = 0;

protected:
    ~TTimeZone() = default;
};

TLocalMs LocalOf(const TTimeZone& zone, TUtcMs utc);

// The day of the local calendar (days since 1970-01-01, which was a
// Thursday), its weekday (0 Monday … 6 Sunday) and the milliseconds since its
// midnight.
std::int64_t DayOf(TLocalMs local);
std::int32_t WeekdayOf(std::int64_t day);
std::int64_t TimeOfDay(TLocalMs local);

// The first instant in (from, until] at which the zone's offset differs from
// its offset at `from`, to the millisecond; none when it stays. The offset is
// looked at hour by hour, so two changes less than an hour apart that undo
// each other are not seen (no zone has them).
std::optional<TUtcMs> NextOffsetChange(const TTimeZone& zone, TUtcMs from, TUtcMs until);

// The first instant after `now` at which the local calendar shows the next
// day: the coming local midnight, or the instant the clock jumps past it on a
// day whose midnight does not exist.
TUtcMs NextLocalMidnight(const TTimeZone& zone, TUtcMs now);
