#include "banner/DisplayCycle.h"
#include "FakeZones.h"
#include "MemoryOptionsStore.h"
#include "base/Exception.h"
#include "settings/kvOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

constexpr TTicks Ms(double ms) {
    return static_cast<TTicks>(ms * kTicksPerMs);
}

TEST(BannerArithmeticTest, RandomPickDependsOnlyOnTheMillisecondOfTheDay) {
    EXPECT_EQ(RandomStep(43200000u), 1620567553u);
    EXPECT_EQ(RandomIndex(100, 43200000u), 37u);
    EXPECT_EQ(RandomStep(0), 1u);
    for (std::uint32_t count : {1u, 2u, 100u, 0xFFFFFFFFu})
        EXPECT_EQ(RandomIndex(count, 0), 0u) << count;
    for (std::uint32_t ms = 0; ms < 86400000u; ms += 86399u)
        EXPECT_LT(RandomIndex(7, ms), 7u);
}

// Placement: the text's bottom edge on the hot spot's row (or the monitor's
// middle row), centred, halves dropping their fractions; then the whole
// window inside the work area of that monitor, moved as little as it can be.
TEST(BannerArithmeticTest, PlacementKeepsTheWindowInsideTheCursorsWorkArea) {
    const TPoint window{579, 105}, text{101, 20}, wide{700, 60}, huge{5000, 300};
    const TMonitorArea primary{{0, 0, 1024, 768}, {0, 0, 1024, 728}};
    const TMonitorArea large{{0, 0, 1280, 1024}, {0, 0, 1280, 984}};
    const TMonitorArea leftOf{{-1280, -200, 0, 824}, {-1280, -200, 0, 784}};
    const TMonitorArea above{{0, -900, 1600, 0}, {0, -860, 1600, 0}}; // a bar on its top
    const TMonitorArea second{{1024, 0, 2304, 1024}, {1024, 0, 2304, 984}};
    struct CursorCase {
        const char* what;
        TPoint hotSpot;
        TPoint text;
        const TMonitorArea* monitor;
        TPoint expected;
    } cursorCases[] = {
        {"inside: as it always was", {500, 400}, text, &large, {450, 380}},
        {"inside, odd halves", {500, 400}, {101, 21}, &large, {450, 379}},
        {"left edge", {10, 400}, text, &primary, {0, 380}},
        {"right edge", {1020, 400}, text, &primary, {1024 - 579, 380}},
        {"top edge", {500, 5}, text, &large, {450, 0}},
        {"above the taskbar", {300, 760}, text, &primary, {250, 728 - 105}},
        {"top left corner", {0, 0}, text, &primary, {0, 0}},
        {"bottom right corner", {1023, 767}, text, &primary, {1024 - 579, 728 - 105}},
        {"left of the primary, its right edge", {-5, 300}, text, &leftOf, {-579, 280}},
        {"left of the primary, its top edge", {-600, -195}, text, &leftOf, {-650, -200}},
        {"above the primary, under its bar", {800, -880}, text, &above, {750, -860}},
        {"above the primary, its bottom edge", {800, -10}, text, &above, {750, -105}},
        {"second monitor, its left edge", {1030, 500}, text, &second, {1024, 480}},
        {"wider than the window, inside", {500, 400}, wide, &large, {150, 340}},
        {"wider than the screen", {10, 5}, huge, &primary, {0, 0}},
        {"wider than the screen, far right", {1000, 700}, huge, &primary, {0, 400}},
    };
    for (const CursorCase& c : cursorCases)
        EXPECT_EQ(CursorPlacement(c.hotSpot, c.text, window, c.monitor->work), c.expected)
            << c.what;
    struct CenterCase {
        const char* what;
        TPoint text;
        const TMonitorArea* monitor;
        TPoint expected;
    } centerCases[] = {
        {"inside: as it always was", text, &large, {590, 492}},
        {"odd sizes", {100, 20}, &leftOf, {-690, 292}},
        {"second monitor", text, &second, {1614, 492}},
        {"a window past the right edge moves in", text, &primary, {1024 - 579, 364}},
        {"wider than the screen starts at its left edge", huge, &primary, {0, 84}},
        {"wider than the window", wide, &large, {290, 452}},
    };
    for (const CenterCase& c : centerCases)
        EXPECT_EQ(CenterPlacement(*c.monitor, c.text, window), c.expected) << c.what;
}

TEST(BannerArithmeticTest, OpacityAndPeriods) {
    EXPECT_EQ(OpacityAlpha(300), 44);
    EXPECT_EQ(OpacityAlpha(256), 0);
    EXPECT_EQ(OpacityAlpha(-1), 255);
    EXPECT_EQ(OpacityAlpha(150), 150);
    struct Case {
        std::int64_t ms;
        unsigned period;
    } cases[] = {{0, 10},
                 {-5000, 10},
                 {1, 10},
                 {20, 20},
                 {4000, 4000},
                 {300000000, 300000000},
                 {400000000, 400000000},
                 {2147483647LL * 1000, 0x7FFFFFFF},
                 {-2147483648LL * 1000, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(TimerPeriod(c.ms), c.period) << c.ms;
}

// The background is keyed out: letters of its colour would go with it.
TEST(BannerArithmeticTest, TheKeyIsNeverTheLettersNorTheShadow) {
    for (const std::uint32_t letters :
         {0xFFFFFFu, 0x000000u, 0x0000FFu, 0xFF00FFu, 0xFEFEFEu, 0x00FFFFu}) {
        const std::uint32_t key = BannerKeyColor(letters);
        EXPECT_NE(key, letters) << std::hex << letters;
        EXPECT_NE(key, kBannerShadow) << std::hex << letters;
    }
    EXPECT_EQ(BannerKeyColor(0x0000FF), 0xFFFFFFu) << "white wherever the letters allow";
}

// ---------------------------------------------------------------- the flash planner

TEST(FlashPlannerTest, WholeFramesHalfAFrameBeforeTheirRefresh) {
    struct Case {
        double hz;
        std::int32_t flashMs;
        std::int32_t frames;
    } cases[] = {{60, 20, 1}, {120, 20, 2}, {144, 20, 3}, {240, 20, 5}, {60, 1, 1},     {60, 40, 2},
                 {60, 45, 3}, {60, 0, 1},   {100, 20, 2}, {75, 20, 2},  {60, 2500, 150}};
    const TTicks vblank = Ms(1000);
    for (const Case& c : cases) {
        const TTicks p = static_cast<TTicks>(10000000 / c.hz);
        // Just after a blank: the first half-frame point is far enough ahead.
        const TFlashPlan plan = PlanFlash(vblank + Ms(0.2), TFrameTiming{vblank, p}, c.flashMs);
        EXPECT_EQ(plan.frames, c.frames) << c.hz << " Hz, " << c.flashMs << " ms";
        EXPECT_EQ(plan.period, p);
        EXPECT_EQ(plan.vblank, vblank);
        EXPECT_EQ(plan.show - vblank, p / 2) << c.hz;
        EXPECT_EQ(plan.hide - plan.show, c.frames * p) << c.hz;
    }
    // Wine's grid: 166,666 units of 100 ns.
    const TFlashPlan wine = PlanFlash(Ms(1000) + 5, TFrameTiming{166666 * 60, 166666}, 20);
    EXPECT_EQ(wine.show, 166666 * 60 + 83333);
    EXPECT_EQ(wine.hide, 166666 * 61 + 83333);
}

TEST(FlashPlannerTest, TheShowIsAtLeastAMillisecondAhead) {
    const TTicks p = 166666, v = Ms(500);
    struct Case {
        TTicks sinceBlank;
        TTicks showAfterBlank; // (m + 1/2) P
    } cases[] = {
        {0, p / 2},
        {p / 2 - Ms(1), p / 2},         // exactly a millisecond ahead
        {p / 2 - Ms(1) + 1, p + p / 2}, // a tick less: the next frame
        {p - 10, p + p / 2},
        {2 * p, 2 * p + p / 2}, // a blank two periods old still counts
        {-p + 100, p / 2},      // a blank reported just ahead of the clock
    };
    for (const Case& c : cases) {
        const TFlashPlan plan = PlanFlash(v + c.sinceBlank, TFrameTiming{v, p}, 20);
        EXPECT_EQ(plan.frames, 1) << c.sinceBlank;
        EXPECT_EQ(plan.show - v, c.showAfterBlank) << c.sinceBlank;
        EXPECT_GE(plan.show - (v + c.sinceBlank), Ms(1)) << c.sinceBlank;
    }
}

TEST(FlashPlannerTest, AnImplausibleTimingFallsBackToMilliseconds) {
    const TTicks now = Ms(10000);
    struct Case {
        const char* what;
        std::optional<TFrameTiming> timing;
        bool frames;
    } cases[] = {
        {"no compositor", std::nullopt, false},
        {"a stale blank", TFrameTiming{now - 2 * 166666 - 1, 166666}, false},
        {"a blank far ahead", TFrameTiming{now + 166666 + 1, 166666}, false},
        {"a period under 4 ms", TFrameTiming{now, Ms(4) - 1}, false},
        {"a period over 50 ms", TFrameTiming{now, Ms(50) + 1}, false},
        {"no period", TFrameTiming{now, 0}, false},
        {"a negative period", TFrameTiming{now, -166666}, false},
        {"4 ms", TFrameTiming{now, Ms(4)}, true},
        {"50 ms", TFrameTiming{now, Ms(50)}, true},
    };
    for (const Case& c : cases) {
        const TFlashPlan plan = PlanFlash(now, c.timing, 20);
        EXPECT_EQ(plan.frames > 0, c.frames) << c.what;
        if (!c.frames) {
            EXPECT_EQ(plan.show, now) << c.what << ": at once, as a timer would";
            EXPECT_EQ(plan.hide, now + Ms(20)) << c.what;
        }
    }
    // As a window timer would count it, on the precise timer: no shorter than 10 ms.
    EXPECT_EQ(PlanFlash(now, std::nullopt, 1).hide, now + Ms(10));
    EXPECT_EQ(FlashEnd(PlanFlash(now, std::nullopt, 20), now + Ms(3), std::nullopt, 20),
              now + Ms(20))
        << "a millisecond flash keeps its end";
}

TEST(FlashPlannerTest, TheEndFollowsTheFramesOfTheShow) {
    const TTicks p = 166666, v = Ms(500);
    const TFlashPlan plan = PlanFlash(v, TFrameTiming{v, p}, 20);
    ASSERT_EQ(plan.frames, 1);
    const TTicks s = plan.show;
    const TFrameTiming same{v, p};
    struct Case {
        const char* what;
        TTicks shown;
        std::optional<TFrameTiming> timing;
        TTicks end;
    } cases[] = {
        {"on time", s, same, s + p},
        {"a little late, the same refresh", s + p / 2 - 1, same, s + p},
        {"late by most of a frame: one frame on", s + p * 7 / 10, TFrameTiming{v + p, p},
         s + 2 * p},
        {"late, and no timing then", s + p * 7 / 10, std::nullopt, s + 2 * p},
        {"a little late, and no timing then", s + p / 3, std::nullopt, s + p},
        // 100 Hz from just before the show: two frames of 10 ms from the
        // first refresh after it (s + 7 ms), half a frame before the third.
        {"the rate changes at the show", s, TFrameTiming{s - Ms(3), Ms(10)}, s + Ms(22)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlashEnd(plan, c.shown, c.timing, 20), c.end) << c.what;
}

TEST(UserStateTest, OnlyAnAbsentUserAPresentationOrAnExclusiveGamePause) {
    struct Case {
        std::int32_t state;
        bool pauses;
    } cases[] = {{usNotPresent, true}, {usBusy, false},      {usFullScreen, true},
                 {usPresenting, true}, {usAccepting, false}, {usQuietTime, false},
                 {usAppFocus, false},  {0, false},           {99, false}};
    for (const Case& c : cases)
        EXPECT_EQ(UserStateReason(c.state).has_value(), c.pauses) << c.state;
}

// ---------------------------------------------------------------- the cycle

// A banner whose window, timers and clock are simulated: it records what the
// cycle asks and fires the timers and the wake as the system would; it
// decides nothing.
class TFakeBanner : public TBannerWindow {
public:
    TDisplayCycle cycle{*this};
    struct Timer {
        unsigned period = 0;
        bool on = false;
        TTicks due = 0;
    };
    TTicks now = 0;
    std::map<TCycleTimer, Timer> timers;
    std::optional<TTicks> wake;
    std::uint32_t arming = 0;         // the number of the last arming
    TTicks wakeDelay = 0;             // how late each wake comes
    std::optional<TTicks> gridPeriod; // a compositor with this period, its blanks at 0
    bool visible = false;
    bool ordinaryVisible = false;
    bool placementControls = true;
    bool alphaOn = false;
    std::uint8_t alpha = 0;
    TPoint position{357, 264};
    TPoint cursor{300, 400};
    bool cursorKnown = true;
    TMonitorArea monitor{{0, 0, 1280, 1024}, {0, 0, 1280, 984}};
    std::vector<TTicks> kept; // when a window off every monitor would come back
    std::string text = "Text afirmace";
    std::uint32_t msOfDay = 0;
    std::int32_t state = usAccepting;
    int stateAsked = 0;
    // The system's other answers; the clock reads `utcStart` at tick 0 and
    // goes with the ticks.
    TGateInputs system;
    TUtcMs utcStart = Utc(2026, 3, 2, 7, 0); // a Monday, 8:00 in Prague
    TPragueZone zone;
    std::vector<TGateAnswer> told; // each change of the gate's answer
    std::int32_t fontHeight = 0;
    std::vector<std::string> log; // "show <text> @<ms>", "hide @<ms>"
    std::vector<TFlashRecord> flashes;
    bool failShows = false; // the window raises an error at each show
    int errors = 0;

    void RunUntilMs(double ms) { RunUntil(Ms(ms)); }
    // Fires every timer and wake due up to the given time, in time order.
    void RunUntil(TTicks until) {
        for (;;) {
            TTicks next = until + 1;
            std::optional<TCycleTimer> which;
            for (auto& [id, t] : timers)
                if (t.on && t.due < next) {
                    next = t.due;
                    which = id;
                }
            const bool woken = wake && *wake + wakeDelay < next;
            if (!which && !woken)
                break;
            // An error escapes to the run loop, which shows it and goes on.
            try {
                if (woken) {
                    now = *wake + wakeDelay;
                    wake.reset();
                    cycle.Wake(arming);
                    continue;
                }
                now = next;
                timers[*which].due += Ms(timers[*which].period);
                cycle.TimerTick(*which);
            } catch (const Exception&) {
                ++errors;
            }
        }
        now = until;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const std::string& e : log)
            if (e.rfind("show ", 0) == 0)
                shown.push_back(e.substr(5, e.find(" @") - 5));
        return shown;
    }
    bool On(TCycleTimer t) { return timers[t].on; }

protected:
    void ApplyFont(const TFont& font) override { fontHeight = font.Height; }
    void ShowOnTopWithoutActivation() override {
        visible = true;
        log.push_back("show " + text + " @" + Stamp());
        if (failShows)
            throw Exception("show failed");
    }
    void HideWithoutActivation() override {
        if (visible)
            log.push_back("hide @" + Stamp());
        visible = false;
    }
    void OrdinaryHide() override { ordinaryVisible = false; }
    void HidePlacementControls() override { placementControls = false; }
    void MoveTo(TPoint p) override { position = p; }
    void SetAlpha(bool on, std::uint8_t value) override {
        alphaOn = on;
        alpha = value;
    }
    bool CursorPosition(TPoint& p) override {
        p = cursor;
        return cursorKnown;
    }
    TMonitorArea CursorMonitor() override { return monitor; }
    void KeepOnMonitor() override { kept.push_back(now); }
    void SetTexts(const std::string& t) override { text = t; }
    TPoint TextSize() override { return {101, 20}; }
    TPoint WindowSize() override { return {579, 105}; }
    std::uint32_t UtcMillisecondOfDay() override { return msOfDay; }
    void StartTimer(TCycleTimer t, unsigned ms) override { timers[t] = {ms, true, now + Ms(ms)}; }
    void StopTimer(TCycleTimer t) override { timers[t].on = false; }
    TTicks Now() override { return now; }
    std::optional<TFrameTiming> FrameTiming() override {
        if (!gridPeriod)
            return std::nullopt;
        return TFrameTiming{now / *gridPeriod * *gridPeriod, *gridPeriod};
    }
    void WakeAt(TTicks due, std::uint32_t number) override {
        wake = due;
        arming = number;
    }
    void CancelWake() override { wake.reset(); }
    TGateInputs GateInputs() override {
        ++stateAsked;
        TGateInputs in = system;
        in.userState = state;
        in.now = utcStart + now / kTicksPerMs;
        return in;
    }
    const TTimeZone& TimeZone() override { return zone; }
    void GateChanged(const TGateAnswer& answer) override { told.push_back(answer); }
    void FlashEnded(const TFlashRecord& r) override { flashes.push_back(r); }

private:
    std::string Stamp() const {
        std::string ms = std::to_string(now / kTicksPerMs);
        if (now % kTicksPerMs)
            ms += "." + std::to_string(now % kTicksPerMs);
        return ms;
    }
};

class DisplayCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's defaults, as a new options record has them.
        TMemoryOptionsStore store;
        settings = CycleSettingsOf(TOptions(L"C:\\T.exe", store));
    }
    TCycleSettings settings;
    TAffirmationList abc{"A", "B", "C"};
};

TEST_F(DisplayCycleTest, FlashShowsTheSecondTextFirstAndNeverTheStartPick) {
    settings.Font.Height = -40;
    TFakeBanner b;
    b.cycle.StartShow(settings, abc);
    EXPECT_FALSE(b.visible);
    EXPECT_FALSE(b.alphaOn);
    EXPECT_FALSE(b.placementControls);
    b.RunUntilMs(3999);
    EXPECT_TRUE(b.Shown().empty()) << "nothing for the first interval";
    b.RunUntilMs(16100);
    EXPECT_EQ(b.Shown(), (std::vector<std::string>{"B", "C", "A", "B"}));
    EXPECT_EQ(b.fontHeight, -40) << "the show's own lettering";
    ASSERT_GE(b.log.size(), 2u);
    EXPECT_EQ(b.log[0], "show B @4000") << "without a compositor: at once";
    EXPECT_EQ(b.log[1], "hide @4020");
    EXPECT_EQ(b.position, (TPoint{250, 380}));
    ASSERT_EQ(b.flashes.size(), 4u);
    EXPECT_EQ(b.flashes[0].plan.frames, 0);
    EXPECT_EQ(b.cycle.LateFlashes(), 0);
}

TEST_F(DisplayCycleTest, PermanentShowsAtOnceAndFollowsAtTheBeat) {
    settings.Method = dmPermanent;
    settings.Opacity = 300;
    TFakeBanner b;
    b.cycle.StartShow(settings, abc);
    EXPECT_TRUE(b.visible);
    EXPECT_EQ(b.text, "A");
    EXPECT_TRUE(b.alphaOn);
    EXPECT_EQ(b.alpha, 44);
    EXPECT_EQ(b.position, (TPoint{357, 264})) << "the first show is not placed";
    EXPECT_TRUE(b.On(TCycleTimer::Beat));
    EXPECT_EQ(b.timers[TCycleTimer::Beat].period, 20u);
    b.RunUntilMs(20);
    EXPECT_EQ(b.position, (TPoint{250, 380}));
    b.cursor = {600, 600};
    b.RunUntilMs(40);
    EXPECT_EQ(b.position, (TPoint{550, 580}));
    std::vector<std::string> texts;
    for (int t = 4000; t <= 12000; t += 4000) {
        b.RunUntilMs(t);
        texts.push_back(b.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_FALSE(b.wake) << "a standing banner needs no precise wake";
    b.cycle.StopShow();
    EXPECT_FALSE(b.visible);
    EXPECT_TRUE(b.alphaOn) << "alpha outlives the run";
    for (const TCycleTimer t : {TCycleTimer::Text, TCycleTimer::Beat, TCycleTimer::Watch})
        EXPECT_FALSE(b.On(t)) << "Stop ends every timer";
    settings.Method = dmFlash;
    b.cycle.StartShow(settings, abc);
    EXPECT_FALSE(b.alphaOn) << "a flash start switches it off";
    EXPECT_FALSE(b.On(TCycleTimer::Beat));
    b.RunUntilMs(12000 + 4000);
    EXPECT_TRUE(b.wake) << "a lit flash ends on the precise wake";
}

TEST_F(DisplayCycleTest, RestartContinuesAndAShorterListWraps) {
    TFakeBanner b;
    b.cycle.StartShow(settings, abc); // A, unseen
    b.RunUntilMs(8100);               // B, C
    b.cycle.StopShow();
    b.cycle.StartShow(settings, abc); // A, unseen
    b.RunUntilMs(12100);              // B
    EXPECT_EQ(b.Shown(), (std::vector<std::string>{"B", "C", "B"}));
    b.cycle.StopShow();
    b.cycle.StartShow(settings, {"X"});
    b.RunUntilMs(20100);
    EXPECT_EQ(b.text, "X");
    b.cycle.StopShow();
    b.cycle.StartShow(settings, abc); // the list grew again: B, unseen
    b.RunUntilMs(24100);
    EXPECT_EQ(b.Shown().back(), "C");
}

TEST_F(DisplayCycleTest, RandomPickUsesTheClockAndLeavesTheSequenceAlone) {
    settings.Select = soRandom;
    TAffirmationList hundred;
    for (int i = 0; i < 100; ++i)
        hundred.push_back(std::to_string(i));
    TFakeBanner b;
    b.msOfDay = 43200000;
    b.cycle.StartShow(settings, hundred);
    b.RunUntilMs(4000);
    EXPECT_EQ(b.text, "37");
    b.RunUntilMs(8000);
    EXPECT_EQ(b.text, "37") << "same millisecond, same text";
    b.msOfDay = 0;
    b.RunUntilMs(12000);
    EXPECT_EQ(b.text, "0");
    b.cycle.StopShow();
    settings.Select = 7;                  // any other value is the sequential order
    b.cycle.StartShow(settings, hundred); // "0", unseen: the sequence never moved
    b.RunUntilMs(16000);
    EXPECT_EQ(b.text, "1");
}

TEST_F(DisplayCycleTest, AFlashLongerThanTheIntervalKeepsItsOwnEnd) {
    settings.Interval = 1;
    settings.Flash = 2500;
    TFakeBanner b;
    b.cycle.StartShow(settings, abc);
    b.RunUntilMs(7500);
    EXPECT_EQ(b.log, (std::vector<std::string>{"show B @1000", "show C @2000", "show A @3000",
                                               "hide @3500", "show B @4000", "show C @5000",
                                               "show A @6000", "hide @6500", "show B @7000"}));
}

TEST_F(DisplayCycleTest, AFlashWhoseShowFailsStillEndsAndTheNextTextComes) {
    settings.Interval = 1;
    for (const bool grid : {false, true}) {
        TFakeBanner b;
        if (grid)
            b.gridPeriod = 166666;
        b.failShows = true;
        b.cycle.StartShow(settings, abc);
        b.RunUntilMs(3500);
        EXPECT_EQ(b.Shown(), (std::vector<std::string>{"B", "C", "A"})) << grid;
        EXPECT_EQ(b.errors, 3) << grid;
        EXPECT_FALSE(b.visible) << "each failed flash still hid, grid " << grid;
    }
}

TEST_F(DisplayCycleTest, OnAFrameGridAFlashKeepsItsOwnEndToo) {
    settings.Interval = 1;
    settings.Flash = 2500;
    TFakeBanner b;
    const TTicks p = 166666;
    b.gridPeriod = p;
    b.cycle.StartShow(settings, abc);
    b.RunUntilMs(4500);
    ASSERT_EQ(b.flashes.size(), 1u);
    const TFlashRecord& f = b.flashes[0];
    EXPECT_EQ(f.plan.frames, 150);
    EXPECT_EQ(f.hidden - f.shown, 150 * p) << "the texts at 2 s and 3 s did not lengthen it";
    EXPECT_EQ(b.Shown(), (std::vector<std::string>{"B", "C", "A", "B"}));
}

TEST_F(DisplayCycleTest, EachFlashIsWholeFramesWokenHalfAFrameBeforeItsRefreshes) {
    struct Case {
        TTicks period;
        std::int32_t flashMs;
        std::int32_t frames;
    } cases[] = {{166666, 20, 1}, {83333, 20, 2}, {69444, 20, 3}, {166666, 45, 3}};
    for (const Case& c : cases) {
        settings.Interval = 1;
        settings.Flash = c.flashMs;
        TFakeBanner b;
        b.gridPeriod = c.period;
        b.cycle.StartShow(settings, abc);
        b.RunUntilMs(1000);
        ASSERT_TRUE(b.wake) << c.period;
        EXPECT_FALSE(b.visible) << "planned, not yet shown";
        EXPECT_EQ((*b.wake) % c.period, c.period / 2) << "the show, half a frame before";
        b.RunUntilMs(5500);
        ASSERT_EQ(b.flashes.size(), 5u) << c.period;
        for (const TFlashRecord& f : b.flashes) {
            EXPECT_EQ(f.plan.frames, c.frames) << c.period;
            EXPECT_EQ(f.shown, f.plan.show);
            EXPECT_EQ(f.hidden - f.shown, c.frames * c.period);
            EXPECT_EQ(f.hidden % c.period, c.period / 2);
            EXPECT_FALSE(f.late);
        }
        EXPECT_EQ(b.cycle.LateFlashes(), 0);
    }
}

TEST_F(DisplayCycleTest, ALateChangeIsCountedAndTheFlashKeepsItsFrames) {
    settings.Interval = 1;
    const TTicks p = 166666;
    struct Case {
        TTicks delay;
        bool late;
        TTicks endMoved; // the hide aimed at after a late show, against the plan
    } cases[] = {{0, false, 0}, {p / 2, false, 0}, {p / 2 + 1, true, p}, {3 * p, true, 3 * p}};
    for (const Case& c : cases) {
        TFakeBanner b;
        b.gridPeriod = p;
        b.wakeDelay = c.delay;
        b.cycle.StartShow(settings, abc);
        b.RunUntilMs(3500);
        ASSERT_EQ(b.flashes.size(), 3u) << c.delay;
        for (const TFlashRecord& f : b.flashes) {
            EXPECT_EQ(f.late, c.late) << c.delay;
            EXPECT_EQ(f.shown - f.plan.show, c.delay);
            EXPECT_EQ(f.plan.hide - f.plan.show, p) << "the plan stays as it was made";
            EXPECT_EQ(f.end - f.plan.hide, c.endMoved) << c.delay;
            EXPECT_EQ(f.hidden - f.end, c.delay);
        }
        EXPECT_EQ(b.cycle.LateFlashes(), c.late ? 3 : 0) << c.delay;
    }
}

// The precise wake reaches the window as a message: one posted before its
// arming was replaced still comes, and one may carry the number of an arming
// made while it was on its way, long before that one's time. Neither moves
// a flash: the show and the hide come when they would have.
TEST_F(DisplayCycleTest, AStaleOrEarlyWakeChangesNothing) {
    settings.Interval = 1;
    const TTicks p = 166666;
    TFakeBanner undisturbed;
    undisturbed.gridPeriod = p;
    undisturbed.cycle.StartShow(settings, abc);
    undisturbed.RunUntilMs(2500);
    ASSERT_EQ(undisturbed.flashes.size(), 2u);
    const TTicks secondShow = undisturbed.flashes[1].shown;
    const struct {
        const char* what;
        bool lit;   // the second flash shown, else planned
        bool older; // the arming before the one in force, else that one early
    } cases[] = {
        {"its own arming before the show's time", false, false},
        {"the last flash's hide again while the next is planned", false, true},
        {"the show's arming again while lit", true, true},
        {"its own arming before the hide's time", true, false},
    };
    for (const auto& c : cases) {
        TFakeBanner b;
        b.gridPeriod = p;
        b.cycle.StartShow(settings, abc);
        if (c.lit)
            b.RunUntil(secondShow);
        else
            b.RunUntilMs(2000);
        ASSERT_EQ(b.visible, c.lit) << c.what;
        b.cycle.Wake(c.older ? b.arming - 1 : b.arming);
        EXPECT_EQ(b.visible, c.lit) << c.what;
        b.RunUntilMs(2500);
        EXPECT_EQ(b.log, undisturbed.log) << c.what;
    }
}

TEST_F(DisplayCycleTest, PlacementsByPosition) {
    struct Case {
        std::int32_t position;
        TPoint expected;
    } cases[] = {{bpCursor, {250, 380}},
                 {bpCenter, {590, 492}},
                 {bpCustom, {357, 264}},
                 {3, {357, 264}},
                 {-1, {357, 264}}};
    for (const Case& c : cases) {
        settings.Position = c.position;
        TFakeBanner b;
        b.cycle.StartShow(settings, abc);
        b.RunUntilMs(4000);
        EXPECT_EQ(b.position, c.expected) << c.position;
    }
    settings.Position = bpCursor;
    TFakeBanner locked;
    locked.cursorKnown = false;
    locked.cycle.StartShow(settings, abc);
    locked.RunUntilMs(4000);
    EXPECT_EQ(locked.position, (TPoint{357, 264}));
}

TEST_F(DisplayCycleTest, EachPlacementStaysOnTheMonitorItIsComputedFor) {
    settings.Method = dmPermanent;
    for (const std::int32_t position : {bpCursor, bpCenter}) {
        settings.Position = position;
        TFakeBanner b;
        b.cycle.StartShow(settings, abc);
        // Two monitors side by side; the cursor on the second, at its left edge.
        b.monitor = {{1024, 0, 2304, 1024}, {1024, 0, 2304, 984}};
        b.cursor = {1030, 3};
        b.RunUntilMs(20);
        EXPECT_GE(b.position.x, 1024) << position;
        EXPECT_LE(b.position.x + 579, 2304) << position;
        EXPECT_GE(b.position.y, 0) << position;
        // Back on the first, at its bottom right corner.
        b.monitor = {{0, 0, 1024, 768}, {0, 0, 1024, 728}};
        b.cursor = {1023, 767};
        b.RunUntilMs(40);
        EXPECT_LE(b.position.x + 579, 1024) << position;
        EXPECT_LE(b.position.y + 105, 728) << position;
    }
}

TEST_F(DisplayCycleTest, CentreFollowsTheCursorsMonitorAndHandPlacementStaysOnOne) {
    settings.Position = bpCenter;
    settings.Method = dmPermanent;
    TFakeBanner b;
    b.cycle.StartShow(settings, abc);
    EXPECT_EQ(b.kept, (std::vector<TTicks>{0})) << "the first show stands where it is";
    b.monitor = {{1024, 0, 2304, 1024}, {1024, 0, 2304, 984}};
    b.RunUntilMs(20);
    EXPECT_EQ(b.position, (TPoint{1614, 492})) << "the beat follows the cursor's monitor";
    b.monitor = {{0, 0, 1280, 1024}, {0, 0, 1280, 984}};
    b.RunUntilMs(4000);
    EXPECT_EQ(b.position, (TPoint{590, 492}));
    EXPECT_EQ(b.kept.size(), 1u) << "a placed banner is never moved by that rule";

    // A hand-placed banner is checked as each text comes, not at the beat.
    for (std::int32_t method : {dmFlash, dmPermanent}) {
        settings.Position = bpCustom;
        settings.Method = method;
        TFakeBanner h;
        h.cycle.StartShow(settings, abc);
        h.RunUntilMs(8100);
        const std::vector<TTicks> permanent{0, Ms(4000), Ms(8000)}, flash{Ms(4000), Ms(8000)};
        EXPECT_EQ(h.kept, method == dmFlash ? flash : permanent) << method;
        EXPECT_EQ(h.position, (TPoint{357, 264})) << method;
    }
}

TEST(MonitorGeometryTest, AWindowComesWholeIntoTheWorkArea) {
    const TRect work{0, 0, 1024, 728};
    struct Case {
        TRect window;
        TPoint expected;
    } cases[] = {
        {{100, 100, 400, 300}, {100, 100}},   // inside: stays
        {{1500, 300, 1800, 500}, {724, 300}}, // on a monitor that went away
        {{-900, -500, -600, -300}, {0, 0}},   // above and left of it
        {{900, 700, 1200, 900}, {724, 528}},  // partly past the taskbar
        {{-50, 100, 2000, 300}, {0, 100}},    // wider than the work area
        {{300, 200, 600, 1000}, {300, 0}},    // taller: the caption stays in
    };
    for (const Case& c : cases)
        EXPECT_EQ(BroughtInside(c.window, work), c.expected)
            << c.window.left << "," << c.window.top;
    EXPECT_EQ(BroughtInside({1500, 300, 1800, 500}, {1024, 0, 2304, 984}), (TPoint{1500, 300}));
}

TEST_F(DisplayCycleTest, OutOfRangeSettingsAreBoundedOrFallToTheRemainingCase) {
    settings.Interval = 0;
    settings.Flash = 400000000;
    settings.Method = 5; // permanent
    TFakeBanner b;
    b.cycle.StartShow(settings, abc);
    EXPECT_EQ(b.timers[TCycleTimer::Text].period, 10u);
    EXPECT_EQ(b.timers[TCycleTimer::Beat].period, 400000000u);
    EXPECT_TRUE(b.visible);
    settings.Interval = -5;
    settings.Flash = 0;
    TFakeBanner c;
    c.cycle.StartShow(settings, abc);
    EXPECT_EQ(c.timers[TCycleTimer::Text].period, 10u);
    EXPECT_EQ(c.timers[TCycleTimer::Beat].period, 10u);
}

TEST_F(DisplayCycleTest, PreviewStopAndEmptyLists) {
    TFakeBanner b;
    b.cycle.ApplyOpacity(150);
    EXPECT_TRUE(b.visible);
    EXPECT_TRUE(b.alphaOn);
    EXPECT_EQ(b.alpha, 150);
    EXPECT_EQ(b.text, "Text afirmace");
    b.cycle.StopShow();
    EXPECT_FALSE(b.visible);
    EXPECT_THROW(b.cycle.StartShow(settings, {}), Exception);
    settings.Select = soRandom;
    EXPECT_THROW(b.cycle.StartShow(settings, {}), Exception);
    EXPECT_FALSE(b.On(TCycleTimer::Text)) << "a start that failed arms nothing";
}

// While the user presents, is away or plays an exclusive full-screen game,
// the show pauses: the banner goes within a second, no text is taken and the
// beat rests; it takes up again within a second after, in both methods.
TEST_F(DisplayCycleTest, APauseComesWithinASecondAndTheShowTakesUpAfter) {
    for (const std::int32_t method : {dmFlash, dmPermanent}) {
        for (const std::int32_t state : {usPresenting, usNotPresent, usFullScreen}) {
            settings.Method = method;
            settings.Interval = 1;
            TFakeBanner b;
            b.cycle.StartShow(settings, abc);
            b.RunUntilMs(1500);
            ASSERT_FALSE(b.Shown().empty()) << method;
            const std::string before = b.Shown().back();
            b.state = state;
            b.RunUntilMs(2500);
            EXPECT_FALSE(b.visible) << method << "/" << state;
            const std::size_t logged = b.log.size();
            b.RunUntilMs(5500);
            EXPECT_EQ(b.log.size(), logged) << method << "/" << state << ": nothing shown";
            EXPECT_FALSE(b.On(TCycleTimer::Beat)) << method << ": the beat rests";
            EXPECT_FALSE(b.wake) << method << ": no flash waits";
            b.state = usBusy; // a borderless full-screen video keeps its texts
            b.RunUntilMs(6500);
            const std::vector<std::string> shown = b.Shown();
            const auto at = std::find(abc.begin(), abc.end(), before);
            ASSERT_NE(at, abc.end());
            EXPECT_EQ(shown.back(), *(std::next(at) == abc.end() ? abc.begin() : std::next(at)))
                << method << "/" << state << ": the text after the last one shown before";
            EXPECT_EQ(b.On(TCycleTimer::Beat), method == dmPermanent) << method;
        }
    }
}

// A pause hides a running show at once; a timed one ends within a second of
// its time by the wall clock, also when the clock jumps past it (a sleep, a
// change of the time), and one until resumed ends only when taken back.
TEST_F(DisplayCycleTest, APauseHidesAtOnceAndEndsByTheWallClockOrWhenTakenBack) {
    for (const std::int32_t method : {dmFlash, dmPermanent}) {
        SCOPED_TRACE(method);
        settings.Method = method;
        settings.Interval = 1;
        TFakeBanner b;
        b.cycle.StartShow(settings, abc);
        b.RunUntilMs(1500);
        ASSERT_FALSE(b.Shown().empty());
        const std::size_t before = b.Shown().size();
        b.cycle.SetPause(PauseFor(b.utcStart + 1500, 10));
        EXPECT_FALSE(b.visible) << "at once";
        b.RunUntilMs(120000);
        EXPECT_EQ(b.Shown().size(), before) << "nothing shows while it holds";
        EXPECT_FALSE(b.On(TCycleTimer::Beat));
        b.utcStart += 10 * kMinuteMs; // the clock jumps past the end
        b.cycle.AskAgain();
        b.RunUntilMs(121500);
        EXPECT_GT(b.Shown().size(), before) << "back without a click";

        b.cycle.SetPause(PauseUntilResumed());
        EXPECT_FALSE(b.visible);
        const std::size_t held = b.Shown().size();
        b.utcStart += 1000 * kDayMs;
        b.RunUntilMs(130000);
        EXPECT_EQ(b.Shown().size(), held) << "no time ends it";
        b.cycle.SetPause(TPause{});
        b.RunUntilMs(131500);
        EXPECT_GT(b.Shown().size(), held);
        EXPECT_EQ(b.visible || method == dmFlash, true);
    }
    // A pause given while no show runs holds for the show that starts.
    settings.Method = dmPermanent;
    TFakeBanner c;
    c.cycle.SetPause(PauseUntilResumed());
    c.cycle.StartShow(settings, abc);
    c.RunUntilMs(5000);
    EXPECT_TRUE(c.Shown().empty());
}

TEST_F(DisplayCycleTest, APermanentBannerOfALongIntervalHidesWithinASecondOfTheState) {
    settings.Method = dmPermanent;
    settings.Interval = 300;
    TFakeBanner b;
    b.cycle.StartShow(settings, abc);
    b.RunUntilMs(10000);
    ASSERT_TRUE(b.visible);
    b.state = usPresenting;
    b.RunUntilMs(10000.5);
    b.RunUntilMs(11000.5);
    EXPECT_FALSE(b.visible) << "hidden within a second, not at the next text";
    ASSERT_FALSE(b.log.empty());
    EXPECT_EQ(b.log.back(), "hide @11000");
    b.state = usAccepting;
    b.RunUntilMs(12000.5);
    EXPECT_EQ(b.log.back(), "show A @12000") << "back within a second, with its text";
    EXPECT_TRUE(b.On(TCycleTimer::Beat));
    // Presenting when the show starts: nothing shows at all.
    TFakeBanner c;
    c.state = usPresenting;
    c.cycle.StartShow(settings, abc);
    EXPECT_FALSE(c.visible);
    EXPECT_FALSE(c.On(TCycleTimer::Beat));
    EXPECT_TRUE(c.On(TCycleTimer::Watch));
    EXPECT_EQ(c.stateAsked, 1);
}

TEST_F(DisplayCycleTest, APausedLitFlashIsDroppedAndEachFlashAsksFirst) {
    settings.Interval = 1;
    settings.Flash = 5000; // lit across several asks of the watch
    TFakeBanner b;
    b.gridPeriod = 166666;
    b.cycle.StartShow(settings, abc);
    b.RunUntilMs(1100);
    ASSERT_TRUE(b.visible);
    const int asked = b.stateAsked;
    b.state = usNotPresent;
    b.RunUntilMs(2100);
    EXPECT_FALSE(b.visible);
    EXPECT_FALSE(b.wake);
    EXPECT_GE(b.stateAsked, asked + 1);
    EXPECT_TRUE(b.flashes.empty()) << "a dropped flash is not a flash";
    b.state = usAccepting;
    b.RunUntilMs(3100);
    EXPECT_TRUE(b.visible) << "the next text flashes again";
}

// Every rule of the gate reaches the show through the watch: the standing
// banner goes within a second of what holds it and comes back within a second
// of its end; a rule its setting turns off holds nothing.
TEST_F(DisplayCycleTest, EveryRuleOfTheGateHoldsTheShowAndItsEndLetsItGo) {
    settings.Method = dmPermanent;
    settings.Interval = 300;
    struct Case {
        const char* what;
        void (*hold)(TGateInputs&);
        void (*off)(TGateSettings&); // the setting that lets it pass, if any
    } cases[] = {
        {"no input for the away minutes", [](TGateInputs& in) { in.idleMs = 5 * 60 * 1000; },
         [](TGateSettings& g) { g.awayMinutes = 0; }},
        {"the display off", [](TGateInputs& in) { in.display = dpOff; }, nullptr},
        {"the user away", [](TGateInputs& in) { in.presence = upNotPresent; }, nullptr},
        {"a call", [](TGateInputs& in) { in.callInProgress = true; },
         [](TGateSettings& g) { g.calls = false; }},
        {"a focus session", [](TGateInputs& in) { in.focusSession = true; }, nullptr},
    };
    for (const Case& c : cases) {
        TFakeBanner b;
        b.cycle.StartShow(settings, abc);
        b.RunUntilMs(2000.5);
        ASSERT_TRUE(b.visible) << c.what;
        c.hold(b.system);
        b.RunUntilMs(3000.5);
        EXPECT_FALSE(b.visible) << c.what << ": hidden within a second";
        EXPECT_FALSE(b.On(TCycleTimer::Beat)) << c.what;
        b.system = TGateInputs{};
        b.RunUntilMs(4000.5);
        EXPECT_TRUE(b.visible) << c.what << ": back within a second";
        if (!c.off)
            continue;
        TCycleSettings lenient = settings;
        c.off(lenient.Gate);
        TFakeBanner d;
        c.hold(d.system);
        d.cycle.StartShow(lenient, abc);
        d.RunUntilMs(2000.5);
        EXPECT_TRUE(d.visible) << c.what << ": its setting off";
    }
}

// Outside the working hours nothing shows; the show is not stopped and comes
// back by itself when the hours begin.
TEST_F(DisplayCycleTest, OutsideTheHoursTheShowWaitsAndComesBackAtTheirStart) {
    for (const std::int32_t method : {dmFlash, dmPermanent}) {
        settings.Method = method;
        settings.Gate.hours = *ParseHours("po 9:00-17:00");
        TFakeBanner b; // Monday 8:00 in Prague
        b.cycle.StartShow(settings, abc);
        b.RunUntilMs(kHourMs - 1000);
        EXPECT_TRUE(b.Shown().empty()) << method;
        ASSERT_FALSE(b.told.empty()) << method;
        EXPECT_EQ(b.told.back().reason, TGateReason::OutsideHours) << method;
        EXPECT_EQ(b.told.back().until, Utc(2026, 3, 2, 8, 0)) << method;
        b.RunUntilMs(kHourMs + 4500);
        EXPECT_FALSE(b.Shown().empty()) << method << ": back at 9:00 without a start";
        EXPECT_TRUE(b.told.back().MayShow()) << method;
    }
}

// Hours changed while the show waits outside them are asked at once: the
// answer changes without waiting for the watch, and a stopped show keeps
// them for its next start.
TEST_F(DisplayCycleTest, NewGateSettingsAreAskedAtOnce) {
    settings.Method = dmPermanent;
    settings.Gate.hours = *ParseHours("po 9:00-17:00");
    TFakeBanner b; // Monday 8:00 in Prague
    b.cycle.StartShow(settings, abc);
    b.RunUntilMs(1500);
    ASSERT_FALSE(b.told.empty());
    ASSERT_EQ(b.told.back().reason, TGateReason::OutsideHours);
    const std::size_t told = b.told.size();
    TGateSettings always = settings.Gate;
    always.hours = THours{};
    b.cycle.SetGate(always);
    ASSERT_EQ(b.told.size(), told + 1) << "told at once";
    EXPECT_TRUE(b.told.back().MayShow());
    EXPECT_TRUE(b.visible) << "the standing banner is back at once";
    b.cycle.SetGate(settings.Gate);
    EXPECT_EQ(b.told.back().reason, TGateReason::OutsideHours);
    EXPECT_FALSE(b.visible);
    b.cycle.StopShow();
    const std::size_t stopped = b.told.size();
    b.cycle.SetGate(always);
    EXPECT_EQ(b.told.size(), stopped) << "no show, nothing asked";
}

// The cycle tells each change of the gate's answer once, and a stop takes
// back what held the show.
TEST_F(DisplayCycleTest, EachChangeOfTheAnswerIsToldOnce) {
    settings.Method = dmPermanent;
    TFakeBanner b;
    b.system.callInProgress = true;
    b.cycle.StartShow(settings, abc);
    b.RunUntilMs(5500);
    b.state = usPresenting;
    b.RunUntilMs(8500);
    b.system.callInProgress = false;
    b.state = usAccepting;
    b.RunUntilMs(10500);
    b.cycle.StopShow();
    std::vector<std::optional<TGateReason>> reasons;
    for (const TGateAnswer& a : b.told)
        reasons.push_back(a.reason);
    const std::vector<std::optional<TGateReason>> expected{TGateReason::Call,
                                                           TGateReason::Presenting, std::nullopt};
    EXPECT_EQ(reasons, expected);
    TFakeBanner c;
    c.state = usNotPresent;
    c.cycle.StartShow(settings, abc);
    c.cycle.StopShow();
    ASSERT_EQ(c.told.size(), 2u);
    EXPECT_TRUE(c.told.back().MayShow()) << "a stopped show waits for nothing";
}

} // namespace
