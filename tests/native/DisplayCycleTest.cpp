#include "banner/DisplayCycle.h"
#include "MemoryOptionsStore.h"
#include "base/Exception.h"
#include "settings/kvOptions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>

namespace {

TEST(BannerArithmeticTest, RandomPickDependsOnlyOnTheMillisecondOfTheDay) {
    EXPECT_EQ(RandomStep(43200000u), 1620567553u);
    EXPECT_EQ(RandomIndex(100, 43200000u), 37u);
    EXPECT_EQ(RandomStep(0), 1u);
    for (std::uint32_t count : {1u, 2u, 100u, 0xFFFFFFFFu})
        EXPECT_EQ(RandomIndex(count, 0), 0u) << count;
    for (std::uint32_t ms = 0; ms < 86400000u; ms += 86399u)
        EXPECT_LT(RandomIndex(7, ms), 7u);
}

TEST(BannerArithmeticTest, PlacementHalvesDropTheirFractions) {
    EXPECT_EQ(CursorPlacement({500, 400}, 101, 20), (TPoint{450, 380}));
    EXPECT_EQ(CenterPlacement({0, 0, 1024, 768}, 101, 20), (TPoint{462, 364}));
    EXPECT_EQ(CenterPlacement({0, 0, 1025, 769}, 100, 20), (TPoint{462, 364}));
    // A second monitor: its own middle, however its corner lies.
    EXPECT_EQ(CenterPlacement({1024, 0, 2304, 1024}, 101, 20), (TPoint{1614, 492}));
    EXPECT_EQ(CenterPlacement({-1280, -200, 0, 824}, 100, 20), (TPoint{-690, 292}));
    // A text wider than the screen still centres its full width.
    EXPECT_EQ(CursorPlacement({10, 5}, 5000, 300), (TPoint{-2490, -295}));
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

// A banner whose window, timers and clock are simulated: time advances by
// hand and the timers tick as window timers would.
class TFakeBanner : public TBannerWindow {
public:
    explicit TFakeBanner(const TCycleSettings& settings) { cycle.Settings = settings; }
    TDisplayCycle cycle{*this};
    struct Timer {
        unsigned period = 0;
        bool on = false;
        long long due = 0;
    };
    long long now = 0;
    Timer main, add;
    bool visible = false;
    bool ordinaryVisible = false;
    bool placementControls = true;
    bool alphaOn = false;
    std::uint8_t alpha = 0;
    int alphaCalls = 0;
    TPoint position{357, 264};
    TPoint cursor{500, 400};
    bool cursorKnown = true;
    TRect monitor{0, 0, 1024, 768};
    std::vector<std::int64_t> kept; // when a window off every monitor would come back
    std::string text = "Text afirmace";
    std::uint32_t msOfDay = 0;
    bool presenting = false;
    int fontApplied = 0;
    std::int32_t fontHeight = 0;
    bool flashEnd = false, beat = false; // which add timer runs
    std::vector<std::string> log;        // "show <text>", "hide"

    // Runs every tick due up to the given time, in time order.
    void RunUntil(long long until) {
        for (;;) {
            Timer* next = nullptr;
            for (Timer* t : {&main, &add})
                if (t->on && t->due <= until && (!next || t->due < next->due))
                    next = t;
            if (!next)
                break;
            now = next->due;
            next->due += next->period;
            if (next == &main)
                cycle.MainTimerTimer();
            else
                cycle.AddTimerTimer();
        }
        now = until;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const std::string& e : log)
            if (e.rfind("show ", 0) == 0)
                shown.push_back(e.substr(5));
        return shown;
    }
    void StartShow() { cycle.StartShow(); }
    void StopShow() { cycle.StopShow(); }
    void Preview() { cycle.ApplyOpacity(); }
    void OpenPlacement() {
        placementControls = true;
        ordinaryVisible = true;
    }

protected:
    void ApplyFont(const TFont& font) override {
        ++fontApplied;
        fontHeight = font.Height;
    }
    void ShowOnTopWithoutActivation() override {
        visible = true;
        log.push_back("show " + text + " @" + std::to_string(now));
    }
    void HideWithoutActivation() override {
        if (visible)
            log.push_back("hide @" + std::to_string(now));
        visible = false;
    }
    void OrdinaryHide() override { ordinaryVisible = false; }
    void HidePlacementControls() override { placementControls = false; }
    void MoveTo(TPoint p) override { position = p; }
    void SetAlpha(bool on, std::uint8_t value) override {
        ++alphaCalls;
        alphaOn = on;
        alpha = value;
    }
    bool CursorPosition(TPoint& p) override {
        p = cursor;
        return cursorKnown;
    }
    TRect CursorMonitor() override { return monitor; }
    void KeepOnMonitor() override { kept.push_back(now); }
    void SetTexts(const std::string& t) override { text = t; }
    TPoint TextSize() override { return {101, 20}; }
    std::uint32_t UtcMillisecondOfDay() override { return msOfDay; }
    void SetMainTimerPeriod(unsigned ms) override { main.period = ms; }
    void SetAddTimerPeriod(unsigned ms) override { add.period = ms; }
    void EnableMainTimer(bool on) override { Enable(main, on); }
    // One simulated add timer serves both; the test asks which one ran.
    void EnableFlashEnd(bool on) override {
        flashEnd = on;
        Enable(add, flashEnd || beat);
    }
    void EnableBeat(bool on) override {
        beat = on;
        Enable(add, flashEnd || beat);
    }
    bool UserPresents() override { return presenting; }

private:
    void Enable(Timer& t, bool on) {
        if (on && !t.on)
            t.due = now + t.period;
        t.on = on;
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

std::vector<std::string> Texts(const std::vector<std::string>& shown) {
    std::vector<std::string> texts;
    for (const std::string& s : shown)
        texts.push_back(s.substr(0, s.find(" @")));
    return texts;
}

TEST_F(DisplayCycleTest, FlashShowsTheSecondTextFirstAndNeverTheStartPick) {
    settings.Font.Height = -40;
    TFakeBanner b{settings};
    b.cycle.Affirmations = abc;
    b.StartShow();
    EXPECT_FALSE(b.visible);
    EXPECT_FALSE(b.alphaOn);
    EXPECT_FALSE(b.placementControls);
    b.RunUntil(3999);
    EXPECT_TRUE(b.Shown().empty()) << "nothing for the first interval";
    b.RunUntil(16100);
    EXPECT_EQ(Texts(b.Shown()), (std::vector<std::string>{"B", "C", "A", "B"}));
    EXPECT_EQ(b.fontHeight, -40) << "the show's own lettering";
    EXPECT_EQ(b.log[0], "show B @4000");
    EXPECT_EQ(b.log[1], "hide @4020");
    EXPECT_EQ(b.position, (TPoint{450, 380}));
}

TEST_F(DisplayCycleTest, PermanentShowsAtOnceAndFollowsAtTheBeat) {
    settings.Method = dmPermanent;
    settings.Opacity = 300;
    TFakeBanner b{settings};
    b.cycle.Affirmations = abc;
    b.StartShow();
    EXPECT_TRUE(b.visible);
    EXPECT_EQ(b.text, "A");
    EXPECT_TRUE(b.alphaOn);
    EXPECT_EQ(b.alpha, 44);
    EXPECT_EQ(b.position, (TPoint{357, 264})) << "the first show is not placed";
    EXPECT_TRUE(b.beat && !b.flashEnd) << "the window timer beats";
    b.RunUntil(20);
    EXPECT_EQ(b.position, (TPoint{450, 380}));
    b.cursor = {600, 600};
    b.RunUntil(40);
    EXPECT_EQ(b.position, (TPoint{550, 580}));
    std::vector<std::string> texts;
    for (long long t = 4000; t <= 12000; t += 4000) {
        b.RunUntil(t);
        texts.push_back(b.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"B", "C", "A"}));
    b.StopShow();
    EXPECT_FALSE(b.visible);
    EXPECT_TRUE(b.alphaOn) << "alpha outlives the run";
    b.StartShow(); // a flash start switches it off
    EXPECT_TRUE(b.alphaOn);
    b.cycle.Settings.Method = dmFlash;
    b.StopShow();
    EXPECT_FALSE(b.beat || b.flashEnd) << "Stop ends both";
    b.StartShow();
    EXPECT_FALSE(b.alphaOn);
    b.RunUntil(12000 + 4000);
    EXPECT_TRUE(b.flashEnd && !b.beat) << "a lit flash ends on the precise timer";
}

TEST_F(DisplayCycleTest, RestartContinuesAndAShorterListWraps) {
    TFakeBanner b{settings};
    b.cycle.Affirmations = abc;
    b.StartShow();    // A, unseen
    b.RunUntil(8100); // B, C
    b.StopShow();
    b.StartShow();     // A, unseen
    b.RunUntil(12100); // B
    EXPECT_EQ(Texts(b.Shown()), (std::vector<std::string>{"B", "C", "B"}));
    TAffirmationList shorter{"X"};
    b.StopShow();
    b.cycle.Affirmations = shorter;
    b.StartShow();
    b.RunUntil(20100);
    EXPECT_EQ(b.text, "X");
    EXPECT_EQ(b.cycle.NextIndex, 1);
}

TEST_F(DisplayCycleTest, RandomPickUsesTheClockAndLeavesTheSequenceAlone) {
    settings.Select = soRandom;
    TAffirmationList hundred;
    for (int i = 0; i < 100; ++i)
        hundred.push_back(std::to_string(i));
    TFakeBanner b{settings};
    b.cycle.Affirmations = hundred;
    b.msOfDay = 43200000;
    b.StartShow();
    b.RunUntil(4000);
    EXPECT_EQ(b.text, "37");
    b.RunUntil(8000);
    EXPECT_EQ(b.text, "37") << "same millisecond, same text";
    b.msOfDay = 0;
    b.RunUntil(12000);
    EXPECT_EQ(b.text, "0");
    EXPECT_EQ(b.cycle.NextIndex, 0);
    b.cycle.Settings.Select = 7; // any other value is the sequential order
    b.RunUntil(16000);
    EXPECT_EQ(b.text, "0");
    EXPECT_EQ(b.cycle.NextIndex, 1);
}

TEST_F(DisplayCycleTest, AFlashLongerThanTheIntervalKeepsItsOwnEnd) {
    settings.Interval = 1;
    settings.Flash = 2500;
    TFakeBanner b{settings};
    b.cycle.Affirmations = abc;
    b.StartShow();
    b.RunUntil(7500);
    EXPECT_EQ(b.log, (std::vector<std::string>{"show B @1000", "show C @2000", "show A @3000",
                                               "hide @3500", "show B @4000", "show C @5000",
                                               "show A @6000", "hide @6500", "show B @7000"}));
}

TEST_F(DisplayCycleTest, PlacementsByPosition) {
    struct Case {
        std::int32_t position;
        TPoint expected;
    } cases[] = {{bpCursor, {450, 380}},
                 {bpCenter, {462, 364}},
                 {bpCustom, {357, 264}},
                 {3, {357, 264}},
                 {-1, {357, 264}}};
    for (const Case& c : cases) {
        settings.Position = c.position;
        TFakeBanner b{settings};
        b.cycle.Affirmations = abc;
        b.StartShow();
        b.RunUntil(4000);
        EXPECT_EQ(b.position, c.expected) << c.position;
    }
    settings.Position = bpCursor;
    TFakeBanner locked{settings};
    locked.cursorKnown = false;
    locked.cycle.Affirmations = abc;
    locked.StartShow();
    locked.RunUntil(4000);
    EXPECT_EQ(locked.position, (TPoint{357, 264}));
}

TEST_F(DisplayCycleTest, CentreFollowsTheCursorsMonitorAndHandPlacementStaysOnOne) {
    settings.Position = bpCenter;
    settings.Method = dmPermanent;
    TFakeBanner b{settings};
    b.cycle.Affirmations = abc;
    b.StartShow();
    EXPECT_EQ(b.kept, (std::vector<std::int64_t>{0})) << "the first show stands where it is";
    b.monitor = {1024, 0, 2304, 1024};
    b.RunUntil(20);
    EXPECT_EQ(b.position, (TPoint{1614, 492})) << "the beat follows the cursor's monitor";
    b.monitor = {0, 0, 1024, 768};
    b.RunUntil(4000);
    EXPECT_EQ(b.position, (TPoint{462, 364}));
    EXPECT_EQ(b.kept.size(), 1u) << "a placed banner is never moved by that rule";

    // A hand-placed banner is checked as each text comes, not at the beat.
    for (std::int32_t method : {dmFlash, dmPermanent}) {
        settings.Position = bpCustom;
        settings.Method = method;
        TFakeBanner h{settings};
        h.cycle.Affirmations = abc;
        h.StartShow();
        h.RunUntil(8100);
        const std::vector<std::int64_t> permanent{0, 4000, 8000}, flash{4000, 8000};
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
    TFakeBanner b{settings};
    b.cycle.Affirmations = abc;
    b.StartShow();
    EXPECT_EQ(b.main.period, 10u);
    EXPECT_EQ(b.add.period, 400000000u);
    EXPECT_TRUE(b.visible);
    settings.Interval = -5;
    settings.Flash = 0;
    TFakeBanner c{settings};
    c.cycle.Affirmations = abc;
    c.StartShow();
    EXPECT_EQ(c.main.period, 10u);
    EXPECT_EQ(c.add.period, 10u);
}

TEST_F(DisplayCycleTest, PreviewStopAndMissingOrEmptyLists) {
    TFakeBanner b{settings};
    b.Preview();
    EXPECT_TRUE(b.visible);
    EXPECT_TRUE(b.alphaOn);
    EXPECT_EQ(b.alpha, 150);
    EXPECT_EQ(b.text, "Text afirmace");
    b.OpenPlacement();
    b.StartShow(); // no list: the cycle runs, the text stays
    EXPECT_FALSE(b.placementControls);
    EXPECT_EQ(b.text, "Text afirmace");
    b.StopShow();
    EXPECT_FALSE(b.visible);
    EXPECT_FALSE(b.ordinaryVisible);
    const TAffirmationList empty;
    b.cycle.Affirmations = empty;
    EXPECT_THROW(b.StartShow(), Exception);
    b.cycle.Settings.Select = soRandom;
    EXPECT_THROW(b.StartShow(), Exception);
}

// While the user presents, the show pauses at the next tick: the banner goes,
// no text is taken and the permanent beat rests; the first tick after the
// presentation takes up the list where it stood, in both methods.
TEST_F(DisplayCycleTest, APresentationPausesTheShowAndItTakesUpAfter) {
    for (const std::int32_t method : {0, 1}) {
        settings.Method = method;
        settings.Interval = 1;
        TFakeBanner b{settings};
        b.cycle.Affirmations = abc;
        b.StartShow();
        b.RunUntil(1500);
        ASSERT_FALSE(b.Shown().empty()) << method;
        const std::string before = Texts(b.Shown()).back();
        b.presenting = true;
        b.RunUntil(2000); // the tick that notices
        EXPECT_FALSE(b.visible) << method;
        const std::size_t logged = b.log.size();
        b.RunUntil(5500);
        EXPECT_EQ(b.log.size(), logged) << method << ": nothing shown, nothing placed";
        EXPECT_FALSE(b.add.on) << method << ": the beat rests";
        b.presenting = false;
        b.RunUntil(6500); // one tick after the presentation
        const std::vector<std::string> shown = Texts(b.Shown());
        ASSERT_FALSE(shown.empty());
        const auto at = std::find(abc.begin(), abc.end(), before);
        ASSERT_NE(at, abc.end());
        EXPECT_EQ(shown.back(), *(std::next(at) == abc.end() ? abc.begin() : std::next(at)))
            << method << ": the text after the last one shown before";
        EXPECT_EQ(b.add.on, method == 1)
            << method << ": the beat is back with the permanent banner";
    }
}

} // namespace
