#pragma once
// The working hours: on which weekdays, and between which times of the local
// clock, the show may run, and their text form, the stored `Hours` setting:
//
//     po-pá 8:00-12:00 13:00-17:00, so 9:00-12:00
//
// A group names a day or a run of days (po út st čt pá so ne, UTF-8; a run
// from Monday towards Sunday) and one or two ranges H:MM-H:MM of the 24-hour
// clock; groups are parted by commas. A range whose end is not after its
// start crosses midnight and belongs to the day it starts on ("pá 22:00-2:00"
// holds until Saturday 2:00). A range ends at 24:00 to last to the day's end,
// "0:00-24:00" is the whole day; an end of 0:00 is the same as 24:00; 24:00
// cannot start a range, and a range whose two times are the same means
// nothing sure (nothing, or the whole day?) and is not read. A day no group
// names has no hours. The empty text is "always", and is the only way to say
// it.

#include "banner/WallClock.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::int32_t kDaysOfWeek = 7;
inline constexpr std::int32_t kRangesPerDay = 2;
inline constexpr std::int32_t kDayMinutes = 24 * 60;

// A range in minutes after the midnight that begins its day: 0 <= from <
// 1440 and from < to <= from + 1440, so that `to` past 1440 lies in the next
// day.
struct TTimeRange {
    std::int32_t from = 0;
    std::int32_t to = 0;
    bool operator==(const TTimeRange&) const = default;
};

// The range between two readings of the clock (minutes, 0 to 1440 for
// 24:00) as the text form reads them; none where they make no range (a start
// at 24:00, a time off the clock, two equal times).
std::optional<TTimeRange> RangeOf(std::int32_t fromClock, std::int32_t toClock);

// The ranges of each weekday (0 Monday … 6 Sunday), each day's in the order
// of their starts. No range on any day means always.
class THours {
public:
    bool Always() const;
    // Adds the range to the day in its place by start; false (and nothing
    // added) where the day has its two ranges already or the day or the range
    // is not one.
    bool Add(std::int32_t weekday, TTimeRange range);
    std::span<const TTimeRange> Day(std::int32_t weekday) const;

    bool operator==(const THours&) const = default;

private:
    std::array<std::array<TTimeRange, kRangesPerDay>, kDaysOfWeek> ranges_{};
    std::array<std::int32_t, kDaysOfWeek> counts_{};
};

// The hours the text says; none where it cannot be read.
std::optional<THours> ParseHours(std::string_view text);
// The text form: days with the same ranges make runs, the runs go from Monday
// on, each range as its start and its end (24:00 for an end at midnight).
std::string FormatHours(const THours& hours);
// "8:00", "17:05", "24:00": minutes after midnight as H:MM.
std::string ClockText(std::int32_t minutes);

// Whether the hours hold at this reading of the local clock.
bool InHours(const THours& hours, TLocalMs local);
// The first instant at or after `now` at which the hours hold, as the local
// clock reads them with every change of the zone's offset on the way (`now`
// itself where they hold now); none where they do not come within nine days.
std::optional<TUtcMs> NextHoursStart(const THours& hours, const TTimeZone& zone, TUtcMs now);
