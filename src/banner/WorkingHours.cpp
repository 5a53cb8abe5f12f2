#include "banner/WorkingHours.h"

#include <algorithm>

namespace {
// The days as the stored text names them. They are the form's own words, as
// a property's name is, and stay as they are whatever language the windows
// speak.
constexpr std::string_view kDayNames[kDaysOfWeek] = {"po",        "\xC3\xBAt", "st", "\xC4\x8Dt",
                                                     "p\xC3\xA1", "so",        "ne"};

// The hours are looked for no further ahead than this: a week, and a day on
// each side for a range that crosses midnight and a change of the offset.
constexpr std::int64_t kHorizonDays = 9;

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the text from the left; every step either takes what it expects or
// leaves the place where it was.
class TReader {
public:
    explicit TReader(std::string_view text) : text_(text) {}

    void SkipSpaces() {
        while (at_ < text_.size() && IsSpace(text_[at_]))
            ++at_;
    }
    bool AtEnd() const { return at_ == text_.size(); }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool AtDigit() const { return at_ < text_.size() && IsDigit(text_[at_]); }

    // A day's name, its capital letters taken as small ones (Po, ÚT).
    std::optional<std::int32_t> Day() {
        std::size_t end = at_;
        while (end < text_.size() && (static_cast<unsigned char>(text_[end]) >= 0x80 ||
                                      ((text_[end] | 0x20) >= 'a' && (text_[end] | 0x20) <= 'z')))
            ++end;
        std::string word(text_.substr(at_, end - at_));
        for (char& c : word)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c | 0x20);
        // Ú, Č and Á are the capitals the names hold.
        for (const auto& [capital, small] :
             {std::pair{"\xC3\x9A", "\xC3\xBA"}, std::pair{"\xC4\x8C", "\xC4\x8D"},
              std::pair{"\xC3\x81", "\xC3\xA1"}})
            for (std::size_t p = word.find(capital); p != std::string::npos; p = word.find(capital))
                word.replace(p, 2, small);
        for (std::int32_t day = 0; day < kDaysOfWeek; ++day)
            if (word == kDayNames[day]) {
                at_ = end;
                return day;
            }
        return std::nullopt;
    }

    // H:MM or HH:MM, 0:00 to 24:00, as minutes after midnight.
    std::optional<std::int32_t> Clock() {
        std::size_t p = at_;
        std::int32_t hours = 0, digits = 0;
        while (p < text_.size() && IsDigit(text_[p]) && digits < 2) {
            hours = hours * 10 + (text_[p++] - '0');
            ++digits;
        }
        if (digits == 0 || p >= text_.size() || text_[p] != ':')
            return std::nullopt;
        ++p;
        if (p + 2 > text_.size() || !IsDigit(text_[p]) || !IsDigit(text_[p + 1]))
            return std::nullopt;
        const std::int32_t minutes = (text_[p] - '0') * 10 + (text_[p + 1] - '0');
        p += 2;
        if ((p < text_.size() && IsDigit(text_[p])) || minutes > 59 || hours > 24 ||
            (hours == 24 && minutes != 0))
            return std::nullopt;
        at_ = p;
        return hours * 60 + minutes;
    }

    // from-to, spaces allowed around the dash.
    std::optional<TTimeRange> Range() {
        const std::optional<std::int32_t> from = Clock();
        if (!from)
            return std::nullopt;
        SkipSpaces();
        if (!Take('-'))
            return std::nullopt;
        SkipSpaces();
        const std::optional<std::int32_t> to = Clock();
        if (!to)
            return std::nullopt;
        return RangeOf(*from, *to);
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The hours of a weekday that still hold at this time of the next day's
// clock: a range that crossed midnight.
bool HoldsInto(std::span<const TTimeRange> ranges, std::int64_t timeOfDay) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const TTimeRange& r) {
        return (r.to - kDayMinutes) * kMinuteMs > timeOfDay;
    });
}

// The earliest start of a range after this reading of the clock.
std::optional<TLocalMs> NextStartAfter(const THours& hours, TLocalMs local) {
    const std::int64_t today = DayOf(local);
    for (std::int64_t day = today; day <= today + kDaysOfWeek; ++day)
        for (const TTimeRange& r : hours.Day(WeekdayOf(day))) {
            const TLocalMs start = day * kDayMs + r.from * kMinuteMs;
            if (start > local)
                return start;
        }
    return std::nullopt;
}
} // namespace

std::optional<TTimeRange> RangeOf(std::int32_t fromClock, std::int32_t toClock) {
    if (fromClock < 0 || fromClock >= kDayMinutes || toClock < 0 || toClock > kDayMinutes ||
        toClock == fromClock)
        return std::nullopt;
    return TTimeRange{fromClock, toClock > fromClock ? toClock : toClock + kDayMinutes};
}

bool THours::Always() const {
    return std::all_of(counts_.begin(), counts_.end(), [](std::int32_t n) { return n == 0; });
}

bool THours::Add(std::int32_t weekday, TTimeRange range) {
    if (weekday < 0 || weekday >= kDaysOfWeek || range.from < 0 || range.from >= kDayMinutes ||
        range.to <= range.from || range.to > range.from + kDayMinutes)
        return false;
    auto& day = ranges_[static_cast<std::size_t>(weekday)];
    std::int32_t& count = counts_[static_cast<std::size_t>(weekday)];
    if (count == kRangesPerDay)
        return false;
    day[static_cast<std::size_t>(count++)] = range;
    std::sort(day.begin(), day.begin() + count, [](const TTimeRange& a, const TTimeRange& b) {
        return a.from != b.from ? a.from < b.from : a.to < b.to;
    });
    return true;
}

std::span<const TTimeRange> THours::Day(std::int32_t weekday) const {
    if (weekday < 0 || weekday >= kDaysOfWeek)
        return {};
    const auto w = static_cast<std::size_t>(weekday);
    return {ranges_[w].data(), static_cast<std::size_t>(counts_[w])};
}

std::optional<THours> ParseHours(std::string_view text) {
    TReader reader(text);
    THours hours;
    reader.SkipSpaces();
    if (reader.AtEnd())
        return hours;
    std::array<bool, kDaysOfWeek> named{};
    for (;;) {
        reader.SkipSpaces();
        const std::optional<std::int32_t> first = reader.Day();
        if (!first)
            return std::nullopt;
        std::int32_t last = *first;
        reader.SkipSpaces();
        if (reader.Take('-')) {
            reader.SkipSpaces();
            const std::optional<std::int32_t> end = reader.Day();
            // A run goes from Monday towards Sunday, never round the week's end.
            if (!end || *end < *first)
                return std::nullopt;
            last = *end;
        }
        std::array<TTimeRange, kRangesPerDay> ranges{};
        std::int32_t count = 0;
        do {
            reader.SkipSpaces();
            const std::optional<TTimeRange> range = reader.Range();
            if (!range)
                return std::nullopt;
            ranges[static_cast<std::size_t>(count++)] = *range;
            reader.SkipSpaces();
        } while (count < kRangesPerDay && reader.AtDigit());
        for (std::int32_t day = *first; day <= last; ++day) {
            // A day named twice: which of its groups is meant cannot be told.
            if (named[static_cast<std::size_t>(day)])
                return std::nullopt;
            named[static_cast<std::size_t>(day)] = true;
            for (std::int32_t i = 0; i < count; ++i)
                hours.Add(day, ranges[static_cast<std::size_t>(i)]);
        }
        if (reader.AtEnd())
            return hours;
        if (!reader.Take(','))
            return std::nullopt;
    }
}

std::string ClockText(std::int32_t minutes) {
    const std::int32_t m = minutes % 60;
    return std::to_string(minutes / 60) + (m < 10 ? ":0" : ":") + std::to_string(m);
}

std::string FormatHours(const THours& hours) {
    std::string text;
    for (std::int32_t first = 0; first < kDaysOfWeek;) {
        const std::span<const TTimeRange> ranges = hours.Day(first);
        std::int32_t last = first;
        while (last + 1 < kDaysOfWeek && std::ranges::equal(hours.Day(last + 1), ranges))
            ++last;
        if (!ranges.empty()) {
            if (!text.empty())
                text += ", ";
            text += kDayNames[first];
            if (last > first) {
                text += '-';
                text += kDayNames[last];
            }
            for (const TTimeRange& r : ranges)
                text += " " + ClockText(r.from) + "-" +
                        ClockText(r.to > kDayMinutes ? r.to - kDayMinutes : r.to);
        }
        first = last + 1;
    }
    return text;
}

bool InHours(const THours& hours, TLocalMs local) {
    if (hours.Always())
        return true;
    const std::int64_t day = DayOf(local);
    const std::int64_t time = TimeOfDay(local);
    for (const TTimeRange& r : hours.Day(WeekdayOf(day)))
        if (r.from * kMinuteMs <= time && time < r.to * kMinuteMs)
            return true;
    return HoldsInto(hours.Day(WeekdayOf(day - 1)), time);
}

std::optional<TUtcMs> NextHoursStart(const THours& hours, const TTimeZone& zone, TUtcMs now) {
    const TUtcMs horizon = now + kHorizonDays * kDayMs;
    // Each round walks on the offset of the moment to the next start of a
    // range, or to the offset's next change, where the clock may jump into
    // a range or past the start it aimed at.
    for (TUtcMs at = now; at < horizon;) {
        const std::int64_t offset =
            static_cast<std::int64_t>(zone.UtcOffsetMinutes(at)) * kMinuteMs;
        if (InHours(hours, at + offset))
            return at;
        const std::optional<TLocalMs> start = NextStartAfter(hours, at + offset);
        if (!start)
            return std::nullopt;
        const std::optional<TUtcMs> change = NextOffsetChange(zone, at, *start - offset);
        if (!change)
            return *start - offset <= horizon ? std::optional<TUtcMs>(*start - offset)
                                              : std::nullopt;
        at = *change;
    }
    return std::nullopt;
}
