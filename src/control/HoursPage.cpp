#include "control/HoursPage.h"

#include <algorithm>

namespace {
const std::array<std::string, kTimeFields> kWorkingDay{"8:00", "17:00", "", ""};

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "8:00", "08:00", "24:00": minutes after midnight, 0 to 1440.
std::optional<std::int32_t> ReadClock(std::string_view text) {
    text = Trimmed(text);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 1 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != colon && !IsDigit(text[i]))
            return std::nullopt;
    std::int32_t hours = 0;
    for (std::size_t i = 0; i < colon; ++i)
        hours = hours * 10 + (text[i] - '0');
    const std::int32_t minutes = (text[colon + 1] - '0') * 10 + (text[colon + 2] - '0');
    if (minutes > 59 || hours > 24 || (hours == 24 && minutes != 0))
        return std::nullopt;
    return hours * 60 + minutes;
}

bool Empty(const std::string& text) {
    return Trimmed(text).empty();
}

bool AllEmpty(const THoursRow& row) {
    return std::all_of(row.times.begin(), row.times.end(), Empty);
}
} // namespace

THoursPage HoursPageOf(std::string_view stored) {
    THoursPage page;
    const std::optional<THours> hours = ParseHours(stored);
    if (!hours || hours->Always()) {
        for (std::int32_t day = 0; day < 5; ++day)
            page.rows[static_cast<std::size_t>(day)] = {true, kWorkingDay};
        return page;
    }
    page.limited = true;
    for (std::int32_t day = 0; day < kDaysOfWeek; ++day) {
        THoursRow& row = page.rows[static_cast<std::size_t>(day)];
        std::size_t field = 0;
        for (const TTimeRange& r : hours->Day(day)) {
            row.on = true;
            row.times[field++] = ClockText(r.from);
            row.times[field++] = ClockText(r.to > kDayMinutes ? r.to - kDayMinutes : r.to);
        }
    }
    return page;
}

TTimeFault FieldFault(const THoursPage& page, std::int32_t day, std::int32_t field) {
    if (day < 0 || day >= kDaysOfWeek || field < 0 || field >= kTimeFields)
        return TTimeFault::None;
    const THoursRow& row = page.rows[static_cast<std::size_t>(day)];
    if (!page.limited || !row.on)
        return TTimeFault::None;
    const bool start = field % 2 == 0;
    const std::string& own = row.times[static_cast<std::size_t>(field)];
    const std::string& other = row.times[static_cast<std::size_t>(field ^ 1)];
    if (Empty(own)) {
        if (!Empty(other))
            return TTimeFault::Missing;
        return field == 0 && AllEmpty(row) ? TTimeFault::NoRange : TTimeFault::None;
    }
    const std::optional<std::int32_t> clock = ReadClock(own);
    if (!clock)
        return TTimeFault::NotATime;
    if (start)
        return *clock == kDayMinutes ? TTimeFault::NoStartAt24 : TTimeFault::None;
    const std::optional<std::int32_t> from = ReadClock(other);
    if (from && *from < kDayMinutes && !RangeOf(*from, *clock))
        return TTimeFault::SameTimes;
    return TTimeFault::None;
}

TWord FaultWord(TTimeFault fault) {
    switch (fault) {
    case TTimeFault::NotATime:
        return TWord::HoursNotATime;
    case TTimeFault::NoStartAt24:
        return TWord::HoursNoStartAt24;
    case TTimeFault::Missing:
        return TWord::HoursMissingTime;
    case TTimeFault::NoRange:
        return TWord::HoursNoRange;
    case TTimeFault::SameTimes:
        return TWord::HoursSameTimes;
    case TTimeFault::None:
        break;
    }
    return TWord::HoursNotATime;
}

std::optional<TFieldAt> FirstFault(const THoursPage& page) {
    for (std::int32_t day = 0; day < kDaysOfWeek; ++day)
        for (std::int32_t field = 0; field < kTimeFields; ++field)
            if (const TTimeFault fault = FieldFault(page, day, field); fault != TTimeFault::None)
                return TFieldAt{day, field, fault};
    return std::nullopt;
}

std::optional<std::string> HoursText(const THoursPage& page) {
    if (!page.limited)
        return std::string();
    if (FirstFault(page))
        return std::nullopt;
    THours hours;
    for (std::int32_t day = 0; day < kDaysOfWeek; ++day) {
        const THoursRow& row = page.rows[static_cast<std::size_t>(day)];
        if (!row.on)
            continue;
        for (std::size_t field = 0; field < row.times.size(); field += 2) {
            const std::optional<std::int32_t> from = ReadClock(row.times[field]);
            const std::optional<std::int32_t> to = ReadClock(row.times[field + 1]);
            if (from && to)
                if (const std::optional<TTimeRange> range = RangeOf(*from, *to))
                    hours.Add(day, *range);
        }
    }
    return FormatHours(hours);
}

namespace {
bool AnyDay(const THoursPage& page) {
    return std::any_of(page.rows.begin(), page.rows.end(), [](const THoursRow& r) { return r.on; });
}
} // namespace

void TickLimited(THoursPage& page, bool on) {
    page.limited = on;
    if (on && !AnyDay(page))
        page.rows = HoursPageOf("").rows;
}

void TickDay(THoursPage& page, std::int32_t day, bool on) {
    if (day < 0 || day >= kDaysOfWeek)
        return;
    THoursRow& row = page.rows[static_cast<std::size_t>(day)];
    row.on = on;
    if (!on && !AnyDay(page))
        page.limited = false;
    if (!on || !AllEmpty(row))
        return;
    row.times = kWorkingDay;
    for (std::int32_t above = day - 1; above >= 0; --above) {
        const THoursRow& other = page.rows[static_cast<std::size_t>(above)];
        if (other.on && !AllEmpty(other)) {
            row.times = other.times;
            return;
        }
    }
}

bool IsTimeChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u':';
}
