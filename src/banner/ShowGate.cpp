#include "banner/ShowGate.h"

#include "base/Words.h"

#include <algorithm>
#include <limits>

namespace {
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A path as the comparison sees it: '#' read as '\' where asked, the capitals
// of ASCII, of Latin-1 and of Latin Extended-A (Č, Ř, Ž, Ů …) as small ones.
std::string FoldedPath(std::string_view path, bool hashIsBackslash) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c == '#' && hashIsBackslash) {
            out += '\\';
        } else if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c | 0x20);
        } else if (c >= 0xC2 && c <= 0xC5 && i + 1 < path.size() &&
                   (static_cast<unsigned char>(path[i + 1]) & 0xC0) == 0x80) {
            char32_t code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(path[i + 1]) & 0x3Fu);
            ++i;
            if ((code >= 0xC0 && code <= 0xDE && code != 0xD7))
                code += 0x20;
            else if (code == 0x178) // Ÿ, whose small letter is in Latin-1
                code = 0xFF;
            else if (code >= 0x100 && code <= 0x17F && code != 0x130 && code != 0x131 &&
                     code != 0x138 && code != 0x149 && code != 0x17F) {
                // The pairs go capital, small from U+0100, except in
                // U+0139…U+0148 and U+0179…U+017E, where the capital is odd.
                const bool oddCapitals =
                    (code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E);
                if ((code % 2 == 1) == oddCapitals)
                    ++code;
            }
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

constexpr TWord kWeekdayAt[kDaysOfWeek] = {
    TWord::GateMondayAt, TWord::GateTuesdayAt,  TWord::GateWednesdayAt, TWord::GateThursdayAt,
    TWord::GateFridayAt, TWord::GateSaturdayAt, TWord::GateSundayAt};
} // namespace

std::optional<TGateReason> UserStateReason(std::int32_t userState) {
    switch (userState) {
    case usNotPresent:
        return TGateReason::Locked;
    case usPresenting:
        return TGateReason::Presenting;
    case usFullScreen:
        return TGateReason::FullScreen;
    default:
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- the pause

TPause PauseFor(TUtcMs now, std::int32_t minutes) {
    const TUtcMs end = now + static_cast<std::int64_t>(minutes) * kMinuteMs;
    return {TPauseKind::Until, FloorDiv(end + kMinuteMs / 2, kMinuteMs) * kMinuteMs};
}

TPause PauseUntilTomorrow(const TTimeZone& zone, TUtcMs now) {
    return {TPauseKind::Until, NextLocalMidnight(zone, now)};
}

TPause PauseUntilResumed() {
    return {TPauseKind::UntilResumed, 0};
}

bool PauseHolds(const TPause& pause, TUtcMs now) {
    return pause.kind == TPauseKind::UntilResumed ||
           (pause.kind == TPauseKind::Until && now < pause.end);
}

std::int32_t StoredPause(const TPause& pause) {
    switch (pause.kind) {
    case TPauseKind::None:
        break;
    case TPauseKind::UntilResumed:
        return -1;
    case TPauseKind::Until:
        // An end at or before 1970 has passed long ago: kept as the first
        // minute, which still reads as an ended pause.
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            FloorDiv(pause.end, kMinuteMs), 1, std::numeric_limits<std::int32_t>::max()));
    }
    return 0;
}

TPause PauseFromStored(std::int32_t stored) {
    if (stored == -1)
        return PauseUntilResumed();
    if (stored > 0)
        return {TPauseKind::Until, static_cast<std::int64_t>(stored) * kMinuteMs};
    return {};
}

// ---------------------------------------------------------------- the gate

TGateAnswer AskGate(const TGateSettings& settings, const TGateInputs& inputs,
                    const TTimeZone& zone) {
    TGateAnswer answer;
    answer.localNow = LocalOf(zone, inputs.now);
    const auto hold = [&](TGateReason r) { answer.held |= 1u << static_cast<std::int32_t>(r); };
    if (PauseHolds(inputs.pause, inputs.now))
        hold(TGateReason::Paused);
    if (!InHours(settings.hours, answer.localNow))
        hold(TGateReason::OutsideHours);
    if (const std::optional<TGateReason> r = UserStateReason(inputs.userState))
        hold(*r);
    if (settings.calls && inputs.callInProgress)
        hold(TGateReason::Call);
    if (inputs.focusSession)
        hold(TGateReason::Focus);
    if (inputs.display == dpOff)
        hold(TGateReason::DisplayOff);
    // Away 0 turns off both guesses that the desk is empty; a display that is
    // off is no guess and holds whatever it says.
    if (settings.awayMinutes > 0 &&
        (static_cast<std::int64_t>(inputs.idleMs) >= settings.awayMinutes * kMinuteMs ||
         inputs.presence == upNotPresent || inputs.presence == upInactive))
        hold(TGateReason::Away);
    if (answer.held == 0)
        return answer;
    for (std::int32_t r = 0; r < static_cast<std::int32_t>(TGateReason::Count); ++r)
        if (answer.Holds(static_cast<TGateReason>(r))) {
            answer.reason = static_cast<TGateReason>(r);
            break;
        }
    if (answer.reason == TGateReason::Paused && inputs.pause.kind == TPauseKind::Until)
        answer.until = inputs.pause.end;
    else if (answer.reason == TGateReason::OutsideHours)
        answer.until = NextHoursStart(settings.hours, zone, inputs.now);
    if (answer.until)
        answer.localUntil = LocalOf(zone, *answer.until);
    return answer;
}

// ---------------------------------------------------------------- the calls

bool DeviceInUse(std::span<const TConsentRecord> records, std::string_view ownPath) {
    const std::string own = FoldedPath(ownPath, false);
    return std::any_of(records.begin(), records.end(), [&](const TConsentRecord& r) {
        return r.lastUsedStart != 0 && r.lastUsedStop == 0 &&
               !(r.nonPackaged && FoldedPath(r.key, true) == own);
    });
}

// ---------------------------------------------------------------- the words

std::string UntilText(TLocalMs now, TLocalMs until) {
    const std::int64_t today = DayOf(now), day = DayOf(until);
    const auto minuteOf = [](TLocalMs t) {
        return static_cast<std::int32_t>(TimeOfDay(t) / kMinuteMs);
    };
    const std::string clock = ClockText(minuteOf(until));
    // Tomorrow's time that the clock shows before it shows today's again
    // needs no day: "do 8:00" said in the evening means the next morning.
    if (day <= today || (day == today + 1 && minuteOf(until) < minuteOf(now)))
        return clock;
    if (day == today + 1)
        return Format(TWord::GateTomorrowAt, {clock});
    return Format(kWeekdayAt[WeekdayOf(day)], {clock});
}

std::string GateNote(const TGateAnswer& answer) {
    if (!answer.reason)
        return {};
    const std::optional<std::string> until =
        answer.localUntil ? std::optional(UntilText(answer.localNow, *answer.localUntil))
                          : std::nullopt;
    switch (*answer.reason) {
    case TGateReason::Paused:
        return until ? Format(TWord::GatePausedUntil, {*until}) : Word(TWord::GatePaused);
    case TGateReason::OutsideHours:
        return until ? Format(TWord::GateOutsideHoursUntil, {*until})
                     : Word(TWord::GateOutsideHours);
    case TGateReason::Locked:
        return Word(TWord::GateLocked);
    case TGateReason::Presenting:
        return Word(TWord::GatePresenting);
    case TGateReason::FullScreen:
        return Word(TWord::GateFullScreen);
    case TGateReason::Call:
        return Word(TWord::GateCall);
    case TGateReason::Focus:
        return Word(TWord::GateFocus);
    case TGateReason::DisplayOff:
        return Word(TWord::GateDisplayOff);
    case TGateReason::Away:
    case TGateReason::Count:
        break;
    }
    return Word(TWord::GateAway);
}

std::string GateStatus(const TGateAnswer& answer) {
    std::string text = GateNote(answer);
    // Every note begins with a small ASCII letter (the words' test holds
    // them to it).
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}
