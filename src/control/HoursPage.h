#pragma once
// The "Kdy" page's rows apart from their controls: a tick that limits the show
// to working hours, and a row per weekday with its tick and the times of its
// two ranges as the user typed them. The page reads the stored `Hours` text
// into rows and makes the text back from them; a time that cannot be read is
// named, with the field it stands in, and nothing is stored while one is.

#include "banner/WorkingHours.h"
#include "base/Words.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A range's start and its end, then the second range's.
inline constexpr std::int32_t kTimeFields = 2 * kRangesPerDay;

struct THoursRow {
    bool on = false;
    std::array<std::string, kTimeFields> times; // UTF-8, as typed
    bool operator==(const THoursRow&) const = default;
};

struct THoursPage {
    bool limited = false; // off: always, the empty text
    std::array<THoursRow, kDaysOfWeek> rows;
    bool operator==(const THoursPage&) const = default;
};

// The rows of the stored text. The always text (and one that cannot be read,
// which the show takes as always) leaves the tick off and offers a working
// week, Monday to Friday 8:00 to 17:00, for the moment the tick goes on.
THoursPage HoursPageOf(std::string_view stored);

// Why a field's time is refused; None where it is good or may stay empty.
enum class TTimeFault {
    None,
    NotATime,    // not H:MM of the 24-hour clock
    NoStartAt24, // 24:00 ends a range, it cannot start one
    Missing,     // the other end of its range is there
    NoRange,     // a ticked day without a range: its first start
    SameTimes,   // an end equal to its start
};
TTimeFault FieldFault(const THoursPage& page, std::int32_t day, std::int32_t field);
// The word that tells the fault.
TWord FaultWord(TTimeFault fault);

// The first field at fault, by day and field in reading order.
struct TFieldAt {
    std::int32_t day = 0;
    std::int32_t field = 0;
    TTimeFault fault = TTimeFault::None;
};
std::optional<TFieldAt> FirstFault(const THoursPage& page);

// The text to store; none while a field is at fault. A limited page without
// any range says always too: the text has no word for never.
std::optional<std::string> HoursText(const THoursPage& page);

// A day ticked without times takes those of the nearest ticked day above it
// with times, else the working week's. The text has no word for never: the
// last day ticked off turns the limit off too, and the page says always.
void TickDay(THoursPage& page, std::int32_t day, bool on);
// The limit ticked on without a day ticked offers the working week again.
void TickLimited(THoursPage& page, bool on);

// What may be typed into a time field: digits and the colon.
bool IsTimeChar(char16_t c);
