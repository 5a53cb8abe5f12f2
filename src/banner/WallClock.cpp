#include "banner/WallClock.h"

namespace {
// Division and remainder that round toward minus infinity, so that the times
// before 1970 fall on the right day too.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

TLocalMs LocalOf(const TTimeZone& zone, TUtcMs utc) {
    return utc + static_cast<std::int64_t>(zone.UtcOffsetMinutes(utc)) * kMinuteMs;
}

std::int64_t DayOf(TLocalMs local) {
    return FloorDiv(local, kDayMs);
}

std::int32_t WeekdayOf(std::int64_t day) {
    // 1970-01-01 was a Thursday, weekday 3.
    return static_cast<std::int32_t>(day + 3 - FloorDiv(day + 3, 7) * 7);
}

std::int64_t TimeOfDay(TLocalMs local) {
    return local - DayOf(local) * kDayMs;
}

std::optional<TUtcMs> NextOffsetChange(const TTimeZone& zone, TUtcMs from, TUtcMs until) {
    const std::int32_t offset = zone.UtcOffsetMinutes(from);
    for (TUtcMs at = from; at < until;) {
        const TUtcMs next = until - at > kHourMs ? at + kHourMs : until;
        if (zone.UtcOffsetMinutes(next) != offset) {
            // The offset is the old one at `at` and a new one at `next`: the
            // change lies between, found by halving.
            TUtcMs same = at, changed = next;
            while (changed - same > 1) {
                const TUtcMs middle = same + (changed - same) / 2;
                (zone.UtcOffsetMinutes(middle) == offset ? same : changed) = middle;
            }
            return changed;
        }
        at = next;
    }
    return std::nullopt;
}

TUtcMs NextLocalMidnight(const TTimeZone& zone, TUtcMs now) {
    const TLocalMs midnight = (DayOf(LocalOf(zone, now)) + 1) * kDayMs;
    TUtcMs at = now;
    // Each round walks to the midnight on the offset of the moment, or to the
    // offset's next change; a zone changes its offset a few times a year, so
    // a handful of rounds always reach it.
    for (;;) {
        const std::int64_t offset =
            static_cast<std::int64_t>(zone.UtcOffsetMinutes(at)) * kMinuteMs;
        if (at > now && at + offset >= midnight)
            return at;
        const TUtcMs aim = midnight - offset;
        const std::optional<TUtcMs> change = NextOffsetChange(zone, at, aim);
        if (!change)
            return aim;
        at = *change;
    }
}
