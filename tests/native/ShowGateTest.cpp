// The show's one gate: each rule alone, all of them together in the order
// they are named, the pause through a change of the clock, a sleep and a
// restart, the camera and microphone records' verdict, and the words that
// say why and until when.
#include "banner/ShowGate.h"
#include "FakeZones.h"
#include "base/Words.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each question to the gate uses this zone, so the expected notes read as Prague clock times. The
// last argument of At is the offset from UTC in minutes: 120 in summer, 60 in winter.
const TPragueZone kPrague;
// Wednesday 2025-06-11, 10:00 in Prague (summer time).
constexpr TUtcMs kWednesday10 = At(2025, 6, 11, 10, 0, 120);

// The held field of an answer is a set with one bit for each reason: a reason numbered 3 is the
// value 8. The numbers must stay below 32, or the shift is undefined.
std::uint32_t Bit(TGateReason r) {
    return 1u << static_cast<std::int32_t>(r);
}

// Only the clock is set. The other inputs keep their defaults, which have to let the show through,
// as the "nothing" row below checks; otherwise a test that changes one input would no longer test
// one rule.
TGateInputs Quiet(TUtcMs now = kWednesday10) {
    TGateInputs in;
    in.now = now;
    return in;
}

// The parse result is dereferenced without a check, so pass only texts that ParseHours accepts.
TGateSettings WithHours(const char* text) {
    TGateSettings s;
    s.hours = *ParseHours(text);
    return s;
}

// Every row starts from default settings and quiet inputs at Wednesday 10:00, applies its change
// and compares the whole answer: the named reason, the set of held reasons, the end and the words.
// Rows without a reason matter as much as the others, since they pin down where a rule stops.
TEST(ShowGateTest, EachRuleAloneHoldsTheShowBackAndSaysWhyAndUntilWhen) {
    using Change = std::function<void(TGateSettings&, TGateInputs&)>;
    const struct Case {
        const char* what;
        // Both arguments are passed because some rows need a setting and an input together, such
        // as a call in progress with the call rule switched off.
        Change change;
        std::optional<TGateReason> reason;
        // The wording depends on how far off the end is. Thursday 8:00 is 22 hours after Wednesday
        // 10:00 and is given as a bare time; Thursday 11:00 is 25 hours away and needs "zítřka";
        // Monday gets its weekday.
        const char* note;
        // Only a pause with an end and the working hours give a time here. The other reasons last
        // until some state changes, so nothing can be promised.
        std::optional<TUtcMs> until;
    } cases[] = {
        {"nothing", [](auto&, auto&) {}, std::nullopt, "", std::nullopt},
        {"locked", [](auto&, auto& in) { in.userState = usNotPresent; }, TGateReason::Locked,
         "zamčeno nebo běží spořič obrazovky", std::nullopt},
        {"presenting", [](auto&, auto& in) { in.userState = usPresenting; },
         TGateReason::Presenting, "prezentujete", std::nullopt},
        {"exclusive full screen", [](auto&, auto& in) { in.userState = usFullScreen; },
         TGateReason::FullScreen, "program na celé obrazovce", std::nullopt},
        {"a borderless full-screen program", [](auto&, auto& in) { in.userState = usBusy; },
         std::nullopt, "", std::nullopt},
        {"quiet time", [](auto&, auto& in) { in.userState = usQuietTime; }, std::nullopt, "",
         std::nullopt},
        {"a Store program", [](auto&, auto& in) { in.userState = usAppFocus; }, std::nullopt, "",
         std::nullopt},
        {"paused until 10:30",
         [](auto&, auto& in) {
             // Half an hour after the moment Quiet sets.
             in.pause = {TPauseKind::Until, At(2025, 6, 11, 10, 30, 120)};
         },
         TGateReason::Paused, "pozastaveno do 10:30", At(2025, 6, 11, 10, 30, 120)},
        {"a pause that has ended",
         [](auto&, auto& in) {
             // The end equals the present moment, and the pause no longer holds: the end itself is
             // outside the pause.
             in.pause = {TPauseKind::Until, kWednesday10};
         },
         std::nullopt, "", std::nullopt},
        {"paused until resumed", [](auto&, auto& in) { in.pause = PauseUntilResumed(); },
         TGateReason::Paused, "pozastaveno", std::nullopt},
        {"hours ended, back tomorrow morning",
         [](auto& s, auto&) { s.hours = *ParseHours("po-pá 8:00-9:00"); },
         TGateReason::OutsideHours, "mimo pracovní dobu do 8:00", At(2025, 6, 12, 8, 0, 120)},
        {"hours later tomorrow", [](auto& s, auto&) { s.hours = *ParseHours("čt 11:00-12:00"); },
         TGateReason::OutsideHours, "mimo pracovní dobu do zítřka 11:00",
         At(2025, 6, 12, 11, 0, 120)},
        {"hours on monday", [](auto& s, auto&) { s.hours = *ParseHours("po 8:00-9:00"); },
         TGateReason::OutsideHours, "mimo pracovní dobu do pondělí 8:00",
         At(2025, 6, 16, 8, 0, 120)},
        {"within the hours", [](auto& s, auto&) { s.hours = *ParseHours("st 9:59-10:01"); },
         std::nullopt, "", std::nullopt},
        {"a call", [](auto&, auto& in) { in.callInProgress = true; }, TGateReason::Call,
         "probíhá hovor", std::nullopt},
        {"a call, calls not minded",
         [](auto& s, auto& in) {
             // The call is still reported; the setting alone makes the gate ignore it.
             s.calls = false;
             in.callInProgress = true;
         },
         std::nullopt, "", std::nullopt},
        {"a focus session", [](auto&, auto& in) { in.focusSession = true; }, TGateReason::Focus,
         "probíhá relace soustředění", std::nullopt},
        {"the display off", [](auto&, auto& in) { in.display = dpOff; }, TGateReason::DisplayOff,
         "obrazovka je vypnutá", std::nullopt},
        {"the display dimmed", [](auto&, auto& in) { in.display = dpDimmed; }, std::nullopt, "",
         std::nullopt},
        {"the display off, away off",
         [](auto& s, auto& in) {
             // Switching the away rule off must not switch off the display rule as well.
             s.awayMinutes = 0;
             in.display = dpOff;
         },
         TGateReason::DisplayOff, "obrazovka je vypnutá", std::nullopt},
        {"five minutes idle", [](auto&, auto& in) { in.idleMs = 5 * 60000; }, TGateReason::Away,
         "nejste u počítače", std::nullopt},
        {"a millisecond less", [](auto&, auto& in) { in.idleMs = 5 * 60000 - 1; }, std::nullopt, "",
         std::nullopt},
        {"idle for days", [](auto&, auto& in) { in.idleMs = 0xFFFFFFFFu; }, TGateReason::Away,
         "nejste u počítače", std::nullopt},
        {"away after one minute",
         [](auto& s, auto& in) {
             // One minute is exactly 60000 ms, so the limit is inclusive. The rows above show the
             // same for the default of five minutes: 300000 ms holds the show back and 299999 does
             // not.
             s.awayMinutes = 1;
             in.idleMs = 60000;
         },
         TGateReason::Away, "nejste u počítače", std::nullopt},
        {"idle, away off",
         [](auto& s, auto& in) {
             // Zero means that the rule is off, not that the limit is zero minutes, which any idle
             // time would reach. The idle time here is the largest 32-bit count, about 49.7 days.
             s.awayMinutes = 0;
             in.idleMs = 0xFFFFFFFFu;
         },
         std::nullopt, "", std::nullopt},
        {"the system says inactive", [](auto&, auto& in) { in.presence = upInactive; },
         TGateReason::Away, "nejste u počítače", std::nullopt},
        {"the system says not present", [](auto&, auto& in) { in.presence = upNotPresent; },
         TGateReason::Away, "nejste u počítače", std::nullopt},
        {"the system says inactive, away off",
         [](auto& s, auto& in) {
             // The same zero also silences the presence reported by the system, not just the
             // measured idle time.
             s.awayMinutes = 0;
             in.presence = upInactive;
         },
         std::nullopt, "", std::nullopt},
    };
    for (const Case& c : cases) {
        // Fresh settings and inputs for each row keep one row's change from leaking into the next.
        TGateSettings settings;
        TGateInputs inputs = Quiet();
        c.change(settings, inputs);
        const TGateAnswer a = AskGate(settings, inputs, kPrague);
        EXPECT_EQ(a.reason, c.reason) << c.what;
        EXPECT_EQ(a.MayShow(), !c.reason) << c.what;
        // Exactly one bit may be set. A change that also tripped a second rule would pass the
        // check of the named reason but fail here.
        EXPECT_EQ(a.held, c.reason ? Bit(*c.reason) : 0u) << c.what << ": it alone";
        EXPECT_EQ(a.until, c.until) << c.what;
        EXPECT_EQ(GateNote(a), c.note) << c.what;
    }
}

// Every rule at once, then the named one taken away, one by one: each time
// the next in the order is named, and the others still hold.
TEST(ShowGateTest, TogetherTheReasonsAreNamedInTheirOrder) {
    // Monday hours asked about on a Wednesday, so the hours rule holds.
    TGateSettings settings = WithHours("po 8:00-9:00");
    TGateInputs in = Quiet();
    in.pause = {TPauseKind::Until, At(2025, 6, 11, 10, 30, 120)};
    // This one field can carry the lock, the presentation or the full screen, but one at a time.
    // The steps below therefore pass it from one value to the next instead of clearing it.
    in.userState = usNotPresent;
    in.callInProgress = true;
    in.focusSession = true;
    in.display = dpOff;
    // Twice the default limit of five minutes.
    in.idleMs = 10 * 60000;
    // The list is the expected order of naming. Its lambdas capture by reference, so each one
    // alters the very settings and inputs that the next question reads. A new reason belongs here
    // at its place in the order, and needs its state set above.
    const std::vector<std::pair<TGateReason, std::function<void()>>> order = {
        {TGateReason::Paused, [&] { in.pause = {}; }},
        {TGateReason::OutsideHours, [&] { settings.hours = {}; }},
        {TGateReason::Locked, [&] { in.userState = usPresenting; }},
        {TGateReason::Presenting, [&] { in.userState = usFullScreen; }},
        {TGateReason::FullScreen, [&] { in.userState = usAccepting; }},
        {TGateReason::Call, [&] { in.callInProgress = false; }},
        {TGateReason::Focus, [&] { in.focusSession = false; }},
        {TGateReason::DisplayOff, [&] { in.display = dpOn; }},
        {TGateReason::Away, [&] { in.idleMs = 0; }},
    };
    // Collects the bits expected to hold, to be cleared one by one as the rules are taken away.
    std::uint32_t still = 0;
    for (const auto& [reason, takeAway] : order)
        still |= Bit(reason);
    // Presenting and the full screen come from the same answer as the lock,
    // so they hold only once the lock has gone.
    still &= ~(Bit(TGateReason::Presenting) | Bit(TGateReason::FullScreen));
    // The question comes first and the removal after it, so each pass sees its own reason still in
    // force. The bit of that reason is added back for the sake of Presenting and FullScreen, which
    // were left out above: once the lock goes, the state becomes usPresenting, and the answer must
    // hold Presenting, Call, Focus, DisplayOff and Away.
    for (const auto& [reason, takeAway] : order) {
        const TGateAnswer a = AskGate(settings, in, kPrague);
        EXPECT_EQ(a.reason, reason) << static_cast<int>(reason);
        EXPECT_EQ(a.held, still | Bit(reason)) << static_cast<int>(reason);
        still &= ~Bit(reason);
        takeAway();
    }
    // With the last reason removed nothing may remain, which also shows that no rule outside the
    // list was holding.
    EXPECT_TRUE(AskGate(settings, in, kPrague).MayShow());
}

// The gate is asked again at each tick of the watch; each row is one asking,
// with what changed since the last.
struct TStep {
    const char* what;
    TUtcMs now;
    // May be nullptr, when only the time moves on.
    std::function<void(TGateInputs&)> change;
    // An empty note stands for a show that may run.
    const char* note;
};

// The inputs are taken by value: a change made by one step lasts through the later steps, but the
// caller's copy stays as it was and can be walked again.
void Walk(const TGateSettings& settings, TGateInputs in, const std::vector<TStep>& steps) {
    for (const TStep& s : steps) {
        in.now = s.now;
        // Calling an empty std::function would throw, so steps without a change are skipped here.
        if (s.change)
            s.change(in);
        EXPECT_EQ(GateNote(AskGate(settings, in, kPrague)), s.note) << s.what;
    }
}

// A pause is kept as a moment of its end, not as time left to run. Setting the clock back to 9:20
// therefore leaves the end at 10:30, and a jump forward over the end needs no tick at 10:30 to
// finish the pause.
TEST(ShowGateTest, APauseKeepsItsEndThroughAClockSetBackAndASleep) {
    TGateInputs in = Quiet();
    in.pause = PauseFor(At(2025, 6, 11, 10, 15, 120), 15);
    // The rows below all rest on this end, so the test stops here if it is wrong.
    ASSERT_EQ(in.pause.end, At(2025, 6, 11, 10, 30, 120));
    Walk({}, in,
         {
             {"paused", At(2025, 6, 11, 10, 20, 120), nullptr, "pozastaveno do 10:30"},
             {"the clock set back an hour: still its end", At(2025, 6, 11, 9, 20, 120), nullptr,
              "pozastaveno do 10:30"},
             {"the clock set right", At(2025, 6, 11, 10, 29, 120), nullptr, "pozastaveno do 10:30"},
             {"its end", At(2025, 6, 11, 10, 30, 120), nullptr, ""},
         });
    // Starts again from the same paused inputs. No question is asked between 10:20 and 13:00, as
    // when the machine sleeps.
    Walk({}, in,
         {
             {"paused before a sleep", At(2025, 6, 11, 10, 20, 120), nullptr,
              "pozastaveno do 10:30"},
             {"awake past its end", At(2025, 6, 11, 13, 0, 120), nullptr, ""},
         });
    // Working hours follow the clock as it reads now.
    Walk(WithHours("po-pá 8:00-17:00"), Quiet(),
         {
             {"within", At(2025, 6, 11, 8, 5, 120), nullptr, ""},
             {"the clock set back before the start", At(2025, 6, 11, 7, 55, 120), nullptr,
              "mimo pracovní dobu do 8:00"},
             {"the start", At(2025, 6, 11, 8, 0, 120), nullptr, ""},
         });
}

// The stored form is a single 32-bit number: 0 for no pause, -1 for one without an end, otherwise
// the end in whole minutes. Milliseconds would not do, since a signed 32-bit count of them runs
// out after about 25 days.
TEST(ShowGateTest, AStoredPauseIsThePauseAfterARestart) {
    // 10:15:40, chosen off the whole minute so that rounding shows: an hour later is 11:15:40,
    // which becomes 11:16.
    const TUtcMs pressed = At(2025, 6, 11, 10, 15, 120) + 40 * 1000;
    const struct Case {
        const char* what;
        TPause pause;
        std::int32_t stored;
    } cases[] = {
        {"none", {}, 0},
        {"until resumed", PauseUntilResumed(), -1},
        {"an hour, to the nearest minute", PauseFor(pressed, 60),
         static_cast<std::int32_t>(At(2025, 6, 11, 11, 16, 120) / kMinuteMs)},
        {"until tomorrow", PauseUntilTomorrow(kPrague, pressed),
         static_cast<std::int32_t>(At(2025, 6, 12, 0, 0, 120) / kMinuteMs)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredPause(c.pause), c.stored) << c.what;
        // The pause comes back exactly because its end already lies on a whole minute. An end of
        // 11:15:40 would lose its seconds in the stored number and no longer compare equal.
        EXPECT_EQ(PauseFromStored(StoredPause(c.pause)), c.pause) << c.what;
    }
    // A negative number other than -1 is no known form and is read as no pause, so a damaged value
    // cannot hold the show back. The smallest 32-bit number is included because it has no positive
    // counterpart.
    for (const std::int32_t damaged : {-2, -1000, std::numeric_limits<std::int32_t>::min()})
        EXPECT_EQ(PauseFromStored(damaged), TPause{}) << damaged;

    // The run ends paused; the next start reads the stored number again.
    TGateInputs in = Quiet();
    // Goes through the stored number and back, so the rows below see only what survives a restart.
    in.pause = PauseFromStored(StoredPause(PauseFor(pressed, 60)));
    Walk({}, in,
         {
             {"after the restart", At(2025, 6, 11, 10, 50, 120), nullptr, "pozastaveno do 11:16"},
             {"a minute before its end", At(2025, 6, 11, 11, 15, 120), nullptr,
              "pozastaveno do 11:16"},
             {"its end", At(2025, 6, 11, 11, 16, 120), nullptr, ""},
         });
}

// The end is the next midnight on the local clock, not a fixed number of hours away. From 1:00 on
// the spring day it is 22 hours off, from 1:00 on the autumn day 24. Pressed at midnight itself,
// the pause runs to the following one, for otherwise it would end at once.
TEST(ShowGateTest, APauseUntilTomorrowEndsAtTheComingMidnight) {
    const struct Case {
        const char* what;
        TUtcMs pressed;
        TUtcMs end;
        // The day is named by the local clock, not by elapsed time. The autumn row lasts 24 real
        // hours but only 23 on the clock, so it reads as a bare "0:00"; the row pressed at
        // midnight spans 24 on the clock and gets "zítřka".
        const char* note;
    } cases[] = {
        {"in the afternoon", At(2025, 6, 11, 14, 0, 120), At(2025, 6, 12, 0, 0, 120),
         "pozastaveno do 0:00"},
        {"at 23:59", At(2025, 6, 11, 23, 59, 120), At(2025, 6, 12, 0, 0, 120),
         "pozastaveno do 0:00"},
        {"at 23:59:59", At(2025, 6, 11, 23, 59, 120) + 59999, At(2025, 6, 12, 0, 0, 120),
         "pozastaveno do 0:00"},
        {"at 0:00: a whole day", At(2025, 6, 12, 0, 0, 120), At(2025, 6, 13, 0, 0, 120),
         "pozastaveno do zítřka 0:00"},
        {"on the spring day", At(2025, 3, 30, 1, 0, 60), At(2025, 3, 31, 0, 0, 120),
         "pozastaveno do 0:00"},
        {"on the autumn day", At(2025, 10, 26, 1, 0, 120), At(2025, 10, 27, 0, 0, 60),
         "pozastaveno do 0:00"},
    };
    for (const Case& c : cases) {
        const TPause pause = PauseUntilTomorrow(kPrague, c.pressed);
        EXPECT_EQ(pause, (TPause{TPauseKind::Until, c.end})) << c.what;
        // Asked at the moment of pressing, which the note is measured from.
        TGateInputs in = Quiet(c.pressed);
        in.pause = pause;
        EXPECT_EQ(GateNote(AskGate({}, in, kPrague)), c.note) << c.what;
        // At its end the pause is already over, on the days of the clock change too.
        in.now = c.end;
        EXPECT_TRUE(AskGate({}, in, kPrague).MayShow()) << c.what;
    }
}

TEST(ShowGateTest, APauseOfMinutesEndsOnTheNearestWholeMinute) {
    const TUtcMs ten = At(2025, 6, 11, 10, 0, 120);
    EXPECT_EQ(PauseFor(ten, 15).end, ten + 15 * kMinuteMs);
    // The seconds are rounded, with half a minute going up: pressed at 10:00:29.999 it ends at
    // 10:15, pressed at 10:00:30 it ends at 10:16. A pause can thus be up to half a minute shorter
    // or longer than asked for.
    EXPECT_EQ(PauseFor(ten + 29999, 15).end, ten + 15 * kMinuteMs);
    EXPECT_EQ(PauseFor(ten + 30000, 15).end, ten + 16 * kMinuteMs);
    EXPECT_EQ(PauseFor(ten, 1440).end, ten + kDayMs);
    // The last millisecond before the end is still paused; the end itself, on the next line, is
    // not.
    EXPECT_TRUE(PauseHolds(PauseFor(ten, 1), ten + kMinuteMs - 1));
    EXPECT_FALSE(PauseHolds(PauseFor(ten, 1), ten + kMinuteMs));
    EXPECT_FALSE(PauseHolds({}, ten));
    // A pause without an end does not run out, even after a thousand days.
    EXPECT_TRUE(PauseHolds(PauseUntilResumed(), ten + 1000 * kDayMs));
}

// The pause comes before the call in the order of reasons, so it hides the call until 10:30. The
// call set at 10:10 stays set in the next row, which is why it is named as soon as the pause is
// gone.
TEST(ShowGateTest, ACallThatStartsDuringAPauseIsNamedWhenThePauseEnds) {
    TGateInputs in = Quiet();
    in.pause = PauseFor(kWednesday10, 30);
    Walk({}, in,
         {
             {"paused", At(2025, 6, 11, 10, 5, 120), nullptr, "pozastaveno do 10:30"},
             {"a call starts: the pause is still named", At(2025, 6, 11, 10, 10, 120),
              [](TGateInputs& i) { i.callInProgress = true; }, "pozastaveno do 10:30"},
             {"the pause ends, the call goes on", At(2025, 6, 11, 10, 30, 120), nullptr,
              "probíhá hovor"},
             {"the call ends", At(2025, 6, 11, 10, 45, 120),
              [](TGateInputs& i) { i.callInProgress = false; }, ""},
         });
    // Walk worked on its own copy, so the call has to be set again here.
    in.callInProgress = true;
    in.now = At(2025, 6, 11, 10, 10, 120);
    const TGateAnswer both = AskGate({}, in, kPrague);
    // The words name one reason, but the set keeps both.
    EXPECT_EQ(both.held, Bit(TGateReason::Paused) | Bit(TGateReason::Call));
}

// The Saturday range crosses midnight and would end at 2:00, the very moment the clock jumps to
// 3:00. That moment is 1:00 UTC, one minute after the row at 1:59, and is written with Utc because
// no local 2:00 exists that night. Sunday's 8:00 is then found with the summer offset.
TEST(ShowGateTest, OutsideTheHoursTheShowWaitsForTheNextRangeAcrossAChangeOfTheClock) {
    // Saturday 2025-03-29 evening; the clock springs forward in the night.
    Walk(WithHours("ne 8:00-9:00, so 22:00-2:00"), Quiet(),
         {
             {"before saturday's range", At(2025, 3, 29, 21, 0, 60), nullptr,
              "mimo pracovní dobu do 22:00"},
             {"in it", At(2025, 3, 29, 23, 0, 60), nullptr, ""},
             {"past midnight, still in it", At(2025, 3, 30, 1, 59, 60), nullptr, ""},
             {"its end, the clock now ahead", Utc(2025, 3, 30, 1, 0), nullptr,
              "mimo pracovní dobu do 8:00"},
             {"sunday's range, on summer time", At(2025, 3, 30, 8, 0, 120), nullptr, ""},
         });
}

// A record means use when it has a start and its stop is zero. The two times are not compared: a
// start later than a nonzero stop still counts as stopped. Our own record is left out, so that the
// program does not take itself for a call.
TEST(CallRecordsTest, AnotherProgramThatStartedAndDidNotStopIsACall) {
    const std::string own = "C:\\Users\\Jiří\\AppData\\Local\\Programs\\Tavimor\\Tavimor.exe";
    // The same path as above with # in place of each backslash, the form in which the records name
    // a program.
    const std::string ownKey = "C:#Users#Jiří#AppData#Local#Programs#Tavimor#Tavimor.exe";
    // Differs in the case of ř and í too, so a comparison that folds only ASCII letters would miss
    // our own record and see a call.
    const std::string ownKeyOtherCase = "c:#USERS#JIŘÍ#appdata#local#programs#TAVIMOR#tavimor.EXE";
    const std::string other = "C:#Program Files#Zoom#bin#Zoom.exe";
    const std::string packaged = "Microsoft.WindowsCamera_8wekyb3d8bbwe";
    const struct Case {
        const char* what;
        // The fields are the key, whether that key is a path, the start and the stop. The flag
        // matters: a key that spells our path but is marked as packaged is not taken for ours.
        std::vector<TConsentRecord> records;
        bool inUse;
    } cases[] = {
        {"no records", {}, false},
        {"another program in use", {{other, true, 133800000000000000u, 0}}, true},
        {"a packaged program in use", {{packaged, false, 133800000000000000u, 0}}, true},
        {"stopped", {{other, true, 133800000000000000u, 133800000100000000u}}, false},
        {"never started", {{other, true, 0, 0}}, false},
        {"stopped, with a start after it",
         {{other, true, 133800000200000000u, 133800000100000000u}},
         false},
        {"our own", {{ownKey, true, 133800000000000000u, 0}}, false},
        {"our own in other capitals", {{ownKeyOtherCase, true, 133800000000000000u, 0}}, false},
        {"a packaged key named as our path", {{ownKey, false, 133800000000000000u, 0}}, true},
        {"our own and another",
         {{ownKey, true, 133800000000000000u, 0},
          {other, true, 133800000000000000u, 133800000100000000u},
          {packaged, false, 133800000000000000u, 0}},
         true},
        {"another program beside ours",
         {{"C:#Users#Jiří#AppData#Local#Programs#Tavimor#Other.exe", true, 1, 0}},
         true},
    };
    // One record in use is enough, wherever it stands. In the mixed row our own and a stopped one
    // come first, and the search must go on to the third.
    for (const Case& c : cases)
        EXPECT_EQ(DeviceInUse(c.records, own), c.inUse) << c.what;
}

TEST(GateWordsTest, TheEndIsToldAsTheClockAndTheDayReadIt) {
    // From Wednesday 2025-06-11, 10:00 (local).
    const TLocalMs now = Local(2025, 6, 11, 10, 0, 30);
    // A bare time serves up to 9:59 tomorrow, past midnight included, as it can mean only one
    // moment. Later times get "zítřka" or the weekday, in the case that the Czech "do" requires.
    // Seconds are dropped, not rounded: 23:59:59 reads 23:59. Beyond a week the weekday is still
    // used, as for Thursday the 19th, eight days on.
    const struct Case {
        TLocalMs until;
        const char* text;
    } cases[] = {
        {Local(2025, 6, 11, 14, 30), "14:30"},       {Local(2025, 6, 11, 23, 59, 59), "23:59"},
        {Local(2025, 6, 12, 0, 0), "0:00"},          {Local(2025, 6, 12, 9, 59), "9:59"},
        {Local(2025, 6, 12, 10, 0), "zítřka 10:00"}, {Local(2025, 6, 12, 17, 0), "zítřka 17:00"},
        {Local(2025, 6, 13, 8, 0), "pátku 8:00"},    {Local(2025, 6, 14, 8, 0), "soboty 8:00"},
        {Local(2025, 6, 15, 8, 0), "neděle 8:00"},   {Local(2025, 6, 16, 8, 0), "pondělí 8:00"},
        {Local(2025, 6, 17, 0, 0), "úterý 0:00"},    {Local(2025, 6, 18, 8, 0), "středy 8:00"},
        {Local(2025, 6, 19, 8, 0), "čtvrtka 8:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UntilText(now, c.until), c.text) << c.text;
}

TEST(GateWordsTest, TheStatusLineIsTheNoteWithACapital) {
    TGateInputs in = Quiet();
    in.pause = PauseFor(kWednesday10, 30);
    EXPECT_EQ(GateStatus(AskGate({}, in, kPrague)), "Pozastaveno do 10:30");
    // An open gate has an empty note, so there is no first letter to raise and the line must stay
    // empty.
    EXPECT_EQ(GateStatus(AskGate({}, Quiet(), kPrague)), "");
    // Every reason's words begin with a small ASCII letter, which the status
    // line makes a capital.
    for (const TWord w : {TWord::GatePaused, TWord::GatePausedUntil, TWord::GateOutsideHours,
                          TWord::GateOutsideHoursUntil, TWord::GateLocked, TWord::GatePresenting,
                          TWord::GateFullScreen, TWord::GateCall, TWord::GateFocus,
                          TWord::GateDisplayOff, TWord::GateAway})
        EXPECT_TRUE(Word(w)[0] >= 'a' && Word(w)[0] <= 'z') << Word(w);
}

} // namespace
