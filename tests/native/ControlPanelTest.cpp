// The control window's rules on a view that records what it is told: the
// first activation's copy with its bounds, the user's changes and their save,
// and Start and Stop.
#include "control/ControlPanel.h"

#include "FakeZones.h"
#include "MemoryOptionsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <set>
#include <string>
#include <utility>

namespace {

struct RecordingView : IControlPanelView {
    std::vector<std::string> calls;
    std::map<TSetting, std::int32_t> shown;
    bool placement = false;
    bool showing = false;
    unsigned waiting = 0;
    std::set<std::string> refused; // hot keys the system refuses

    void ShowSetting(TSetting setting, std::int32_t value) override {
        shown[setting] = value;
        calls.push_back("show");
    }
    void ShowSampleFont(const TFont& font) override { calls.push_back("font " + font.Name()); }
    void ShowHours(const std::string& text) override {
        hours = text;
        calls.push_back("hours " + text);
    }
    std::string hours;
    void ShowRunState(bool s) override { showing = s; }
    void EnablePlacement(bool enabled) override { placement = enabled; }
    bool RegisterHotKey(const THotKey& key) override {
        calls.push_back(std::string("try ") + key.name);
        return !refused.count(key.name);
    }
    void ShowTitle(const std::string& title) override { calls.push_back("title " + title); }
    void ShowTrayNote(const std::string& note) override { calls.push_back("tip " + note); }
    void Tell(const std::string& text) override { calls.push_back("box " + text); }
    void TellError(const std::string& text) override { calls.push_back("error " + text); }
    void ComeForward() override { calls.push_back("forward"); }
    void WarnNothingChosen() override { calls.push_back("warning"); }
    void HideWindow() override { calls.push_back("hide"); }
    void ShowGateStatus(const std::string& text, bool wait) override {
        status = text;
        held = wait;
    }
    std::string status;
    bool held = false;
    void WaitToSave(unsigned ms) override { waiting = ms; }
    void WaitForPauseEnd(unsigned ms) override { pauseWait = ms; }
    unsigned pauseWait = 0;
};

struct RecordingBanner : IBannerControl {
    std::vector<std::string> calls;
    TCycleSettings started;
    std::size_t texts = 0;
    void StartShow(const TCycleSettings& settings, const TAffirmationList& list) override {
        started = settings;
        texts = list.size();
        calls.push_back("start");
    }
    void StopShow() override { calls.push_back("stop"); }
    void ApplyOpacity(std::int32_t opacity) override {
        calls.push_back("opacity " + std::to_string(opacity));
    }
    void BeginPlacement() override { calls.push_back("place"); }
    void SetPause(const TPause& p) override {
        pause = p;
        calls.push_back("pause " + std::to_string(StoredPause(p)));
    }
    const TTimeZone& TimeZone() override { return zone; }
    void SetGate(const TGateSettings& g) override {
        gate = g;
        calls.push_back("gate");
    }
    TGateSettings gate;
    TPause pause;
    TPragueZone zone;
};

struct FixedList : IListChooser, IListSource {
    TAffirmationList texts;
    std::string kept;
    int opened = 0;
    void Execute() override { ++opened; }
    const TAffirmationList& ActiveList() override { return texts; }
    std::string TakeKeptErrors() override { return std::exchange(kept, std::string()); }
    bool HasKeptErrors() const override { return !kept.empty(); }
};

struct ControlPanelTest : ::testing::Test {
    TMemoryOptionsStore store;
    TOptions options{L"C:\\T\\Tavimor.exe", store};
    RecordingView view;
    RecordingBanner banner;
    FixedList list;
    TControlPanel panel{view, options, banner, list, list, "1.2.3.4", 250};
};

TEST_F(ControlPanelTest, TheFirstActivationCopiesTheStoredSettingsBoundedOnceAndAsksNoSave) {
    struct Case {
        const char* what;
        TSetting setting;
        std::int32_t TOptions::*field;
        std::int32_t stored, shown, after;
    } cases[] = {
        {"interval below", TSetting::Interval, &TOptions::Interval, 0, 1, 1},
        {"interval above", TSetting::Interval, &TOptions::Interval, 1000, 300, 300},
        {"flash above", TSetting::Flash, &TOptions::Flash, 500000, 300000, 300000},
        {"flash inside", TSetting::Flash, &TOptions::Flash, 20, 20, 20},
        {"method above", TSetting::Method, &TOptions::Method, 5, 1, 1},
        {"select", TSetting::Select, &TOptions::Select, 1, 1, 1},
        {"position above", TSetting::Position, &TOptions::Position, 3, 2, 2},
        {"position below", TSetting::Position, &TOptions::Position, -1, -1, -1},
        {"opacity above", TSetting::Opacity, &TOptions::Opacity, 300, 255, 300},
        {"opacity below", TSetting::Opacity, &TOptions::Opacity, -4, 0, -4},
    };
    for (const Case& c : cases) {
        TMemoryOptionsStore s;
        TOptions o(L"C:\\T\\Tavimor.exe", s);
        RecordingView v;
        TControlPanel p(v, o, banner, list, list, "1.2.3.4");
        o.*c.field = c.stored;
        p.Activated();
        EXPECT_EQ(v.shown.at(c.setting), c.shown) << c.what;
        EXPECT_EQ(o.*c.field, c.after) << c.what;
        EXPECT_EQ(v.waiting, 0u) << c.what << ": the copy asks for no save";
        EXPECT_EQ(v.placement, o.Position == bpCustom) << c.what;
        ASSERT_GE(v.calls.size(), 3u);
        EXPECT_EQ(v.calls[0], "title Tavimor 1.2.3.4 \xC2\xA9 Kelvara") << "the title comes first";
        EXPECT_EQ(v.calls[1], "box " + NoHotKeyMessage()) << "then that no hot key was taken";
        EXPECT_EQ(v.calls[2], "font " + o.BannerFont().Name())
            << "then the sample, then the values";
        v.calls.clear();
        p.Activated();
        EXPECT_TRUE(v.calls.empty()) << "a second activation repeats nothing";
    }
    EXPECT_TRUE(banner.calls.empty()) << "the copy never shows the banner";
}

TEST_F(ControlPanelTest, TheUsersChangesAreStoredAsGivenAndSavedAfterTheWait) {
    panel.Activated();
    panel.ValueChanged(TSetting::Interval, 500);
    EXPECT_EQ(options.Interval, 500) << "a typed value is stored unbounded";
    EXPECT_EQ(view.waiting, 250u);
    panel.ValueChanged(TSetting::Position, bpCustom);
    EXPECT_TRUE(view.placement);
    panel.ValueChanged(TSetting::Position, bpCenter);
    EXPECT_FALSE(view.placement);
    EXPECT_EQ(options.Position, bpCenter);

    // The slider counts only while it has the focus, and then shows the banner.
    panel.OpacityMoved(90, false);
    EXPECT_NE(options.Opacity, 90);
    EXPECT_TRUE(banner.calls.empty());
    panel.OpacityMoved(90, true);
    EXPECT_EQ(options.Opacity, 90);
    EXPECT_EQ(banner.calls, std::vector<std::string>{"opacity 90"});

    TFont font;
    font.SetName("Tahoma");
    panel.FontChosen(font);
    EXPECT_EQ(options.BannerFont().Name(), "Tahoma");
    EXPECT_EQ(view.calls.back(), "font Tahoma");

    const int writes = store.writes;
    panel.SaveDue();
    EXPECT_EQ(view.waiting, 0u);
    EXPECT_EQ(store.writes, writes + 1);
    TOptions again(L"C:\\T\\Tavimor.exe", store);
    again.Load();
    EXPECT_EQ(again.Interval, 500);
    EXPECT_EQ(again.Opacity, 90);
}

TEST_F(ControlPanelTest, StartNeedsAChosenTextAndStopReturnsToIdle) {
    panel.Activated();
    view.calls.clear();
    panel.Start();
    EXPECT_EQ(view.calls, std::vector<std::string>{"warning"});
    EXPECT_FALSE(panel.Showing());
    EXPECT_FALSE(view.showing);
    EXPECT_TRUE(banner.calls.empty());

    list.texts = {"A", "B"};
    options.Interval = 7;
    panel.Start();
    EXPECT_TRUE(panel.Showing());
    EXPECT_TRUE(view.showing);
    EXPECT_EQ(view.calls.back(), "hide");
    EXPECT_EQ(banner.texts, 2u);
    EXPECT_EQ(banner.started.Interval, 7) << "the settings as they stand at Start";
    panel.Stop();
    EXPECT_FALSE(panel.Showing());
    EXPECT_FALSE(view.showing);
    EXPECT_EQ(banner.calls, (std::vector<std::string>{"start", "stop"}));
}

// Whether the show is on is stored with the settings: Start sets it and Stop
// clears it, each saved after the wait. The next run takes up a show left on,
// without hiding the window or taking anything from the user, and leaves a
// show stopped stopped.
TEST_F(ControlPanelTest, TheShowLeftOnIsTakenUpByTheNextRunAndAStoppedOneStaysOff) {
    list.texts = {"A"};
    panel.Activated();
    panel.Start();
    EXPECT_TRUE(options.Running);
    EXPECT_EQ(view.waiting, 250u) << "saved a moment later";
    panel.SaveDue();

    struct Case {
        const char* what;
        bool quiet;
        bool stopFirst;
        bool texts;
        bool resumed;
    } cases[] = {
        {"a plain start", false, false, true, true},
        {"a start at sign-in", true, false, true, true},
        {"stopped before the end", false, true, true, false},
        {"nothing to show now", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryOptionsStore s;
        s.values = store.values;
        s.keys = store.keys;
        s.files = store.files;
        if (c.stopFirst) {
            TOptions first(L"C:\\T\\Tavimor.exe", s);
            first.Load();
            RecordingView v;
            RecordingBanner b;
            TControlPanel p(v, first, b, list, list, "1.2.3.4");
            p.Activated();
            p.Start();
            p.Stop();
            EXPECT_FALSE(first.Running);
            p.SaveDue();
        }
        TOptions next(L"C:\\T\\Tavimor.exe", s);
        next.Load();
        FixedList texts;
        if (c.texts)
            texts.texts = {"A", "B"};
        RecordingView v;
        RecordingBanner b;
        TControlPanel p(v, next, b, texts, texts, "1.2.3.4");
        if (c.quiet)
            p.StartInNotificationArea();
        else
            p.Activated();
        const int writes = s.writes;
        p.TakeUpLeftShow(0);
        EXPECT_EQ(p.Showing(), c.resumed);
        EXPECT_EQ(v.showing, c.resumed);
        EXPECT_EQ(b.calls,
                  c.resumed ? std::vector<std::string>{"start"} : std::vector<std::string>{});
        EXPECT_EQ(b.texts, c.resumed ? 2u : 0u);
        for (const std::string& call : v.calls)
            EXPECT_TRUE(call != "hide" && call != "warning" && call != "forward") << call;
        EXPECT_EQ(v.waiting, 0u) << "nothing changed that needs a save";
        EXPECT_EQ(s.writes, writes);
        p.TakeUpLeftShow(0);
        EXPECT_EQ(b.calls.size(), c.resumed ? 1u : 0u) << "once";
    }
}

// A pause reaches the banner and is stored, so that a restart keeps it until
// its end; one that ended meanwhile is cleared from the store. Resume and
// Start end it.
TEST_F(ControlPanelTest, APauseIsStoredAndOutlastsARestartUntilItsEndOrAStart) {
    const TUtcMs now = 30'000'000 * kMinuteMs;
    list.texts = {"A"};
    panel.Activated();
    panel.Start();
    panel.SaveDue();
    struct Case {
        const char* what;
        TPause pause;
        TUtcMs restart;
        bool held;
    } cases[] = {
        {"half an hour, before its end", PauseFor(now, 30), now + 29 * kMinuteMs, true},
        {"half an hour, after its end", PauseFor(now, 30), now + 30 * kMinuteMs, false},
        {"until resumed, a year on", PauseUntilResumed(), now + 365 * kDayMs, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel.Pause(c.pause, now);
        EXPECT_EQ(banner.pause, c.pause);
        EXPECT_EQ(options.PauseEnd, StoredPause(c.pause));
        EXPECT_EQ(view.waiting, 250u);
        panel.SaveDue();

        TMemoryOptionsStore s;
        s.values = store.values;
        s.keys = store.keys;
        s.files = store.files;
        TOptions next(L"C:\\T\\Tavimor.exe", s);
        next.Load();
        RecordingView v;
        RecordingBanner b;
        TControlPanel p(v, next, b, list, list, "1.2.3.4");
        p.StartInNotificationArea();
        p.TakeUpLeftShow(c.restart);
        EXPECT_TRUE(p.Showing());
        EXPECT_EQ(b.pause, c.held ? c.pause : TPause{});
        ASSERT_FALSE(b.calls.empty());
        EXPECT_EQ(b.calls.front(),
                  c.held ? "pause " + std::to_string(StoredPause(c.pause)) : std::string("start"))
            << "the pause before the show";
        EXPECT_EQ(next.PauseEnd, c.held ? StoredPause(c.pause) : 0);
        EXPECT_EQ(v.waiting, c.held ? 0u : TControlPanel::kSaveDelayMs)
            << "an ended pause leaves the store";
        panel.Resume();
        panel.SaveDue();
    }
    EXPECT_EQ(banner.pause, TPause{}) << "Resume ends it";
    EXPECT_EQ(options.PauseEnd, 0);
    panel.Pause(PauseUntilResumed(), now);
    panel.Stop();
    EXPECT_EQ(options.PauseEnd, -1) << "Stop leaves the pause";
    panel.Start();
    EXPECT_EQ(banner.pause, TPause{}) << "Start ends it";
    EXPECT_EQ(options.PauseEnd, 0);
}

// The icon's menu pauses for a quarter of an hour, an hour, or until the
// coming midnight of the banner's zone; the pause is stored, the banner
// waits, its end is waited for, and the menu offers to end it while it holds.
TEST_F(ControlPanelTest, TheMenusPausesReachTheBannerAndTheStoreAndTomorrowEndsAtMidnight) {
    struct Case {
        const char* what;
        TPauseChoice choice;
        TUtcMs now;
        TUtcMs end;
    } cases[] = {
        {"a quarter of an hour", TPauseChoice::Quarter, At(2026, 7, 1, 10, 0, 120),
         At(2026, 7, 1, 10, 15, 120)},
        {"an hour", TPauseChoice::Hour, At(2026, 7, 1, 10, 0, 120), At(2026, 7, 1, 11, 0, 120)},
        {"tomorrow, in the evening", TPauseChoice::Tomorrow, At(2026, 7, 1, 22, 30, 120),
         At(2026, 7, 2, 0, 0, 120)},
        {"tomorrow, at 23:59", TPauseChoice::Tomorrow, At(2026, 12, 31, 23, 59, 60),
         At(2027, 1, 1, 0, 0, 60)},
        {"tomorrow, on the night the clock goes back", TPauseChoice::Tomorrow,
         At(2026, 10, 25, 1, 0, 120), At(2026, 10, 26, 0, 0, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryOptionsStore s;
        TOptions o(L"C:\\T\\Tavimor.exe", s);
        RecordingView v;
        RecordingBanner b;
        TControlPanel p(v, o, b, list, list, "1.2.3.4", 250);
        EXPECT_FALSE(p.PauseRuns(c.now));
        p.PauseChosen(c.choice, c.now);
        const TPause pause{TPauseKind::Until, c.end};
        EXPECT_EQ(b.pause, pause);
        EXPECT_EQ(o.PauseEnd, StoredPause(pause));
        EXPECT_EQ(v.waiting, 250u) << "stored with the next save";
        EXPECT_EQ(v.pauseWait, static_cast<unsigned>(
                                   std::min<TUtcMs>(c.end - c.now, TControlPanel::kPauseLookMs)))
            << "its end waited for, or an hour";
        EXPECT_TRUE(p.PauseRuns(c.end - 1));
        EXPECT_FALSE(p.PauseRuns(c.end));
        p.Resume();
        EXPECT_EQ(b.pause, TPause{});
        EXPECT_EQ(o.PauseEnd, 0);
        EXPECT_EQ(v.pauseWait, 0u);
        EXPECT_FALSE(p.PauseRuns(c.now));
    }
}

// A timed pause that ends while the program runs leaves the store when it
// ends, through the save of this run's changes: what another copy stored
// meanwhile stays. A pause until resumed is never ended by the clock, and a
// long one is looked at again within the hour.
TEST_F(ControlPanelTest, ATimedPauseThatEndsDuringTheRunLeavesTheStoreWithTheNextSave) {
    const TUtcMs now = 30'000'000 * kMinuteMs;
    panel.Activated();
    panel.Pause(PauseFor(now, 30), now);
    panel.SaveDue();
    EXPECT_EQ(view.pauseWait, static_cast<unsigned>(30 * kMinuteMs));
    {
        TOptions other(L"C:\\T\\Tavimor.exe", store);
        other.Load();
        EXPECT_EQ(other.PauseEnd, StoredPause(PauseFor(now, 30)));
        other.Interval = 30;
        other.Save();
    }
    panel.PauseDue(now + 29 * kMinuteMs);
    EXPECT_EQ(options.PauseEnd, StoredPause(PauseFor(now, 30))) << "not yet";
    EXPECT_EQ(view.waiting, 0u);
    EXPECT_EQ(view.pauseWait, static_cast<unsigned>(kMinuteMs)) << "waited for again";
    panel.PauseDue(now + 30 * kMinuteMs);
    EXPECT_EQ(options.PauseEnd, 0);
    EXPECT_EQ(view.waiting, 250u) << "stored with the next save";
    EXPECT_EQ(view.pauseWait, 0u);
    EXPECT_TRUE(banner.calls.empty() || banner.calls.back() != "pause 0")
        << "the banner's gate ends it by its own clock";
    panel.SaveDue();
    TOptions after(L"C:\\T\\Tavimor.exe", store);
    after.Load();
    EXPECT_EQ(after.PauseEnd, 0);
    EXPECT_EQ(after.Interval, 30) << "another copy's change stays";

    panel.Pause(PauseUntilResumed(), now);
    EXPECT_EQ(view.pauseWait, 0u) << "nothing to wait for";
    panel.PauseDue(now + 365 * kDayMs);
    EXPECT_EQ(options.PauseEnd, -1);
    panel.Pause(PauseFor(now, 24 * 60), now);
    EXPECT_EQ(view.pauseWait, TControlPanel::kPauseLookMs);
    panel.PauseDue(now + kHourMs);
    EXPECT_EQ(view.pauseWait, TControlPanel::kPauseLookMs);
    EXPECT_NE(options.PauseEnd, 0);

    // A restart within a timed pause waits for its end as well.
    panel.Pause(PauseFor(now, 30), now);
    panel.SaveDue();
    TOptions next(L"C:\\T\\Tavimor.exe", store);
    next.Load();
    RecordingView v;
    RecordingBanner b;
    TControlPanel p(v, next, b, list, list, "1.2.3.4");
    p.StartInNotificationArea();
    p.TakeUpLeftShow(now + 10 * kMinuteMs);
    EXPECT_EQ(v.pauseWait, static_cast<unsigned>(20 * kMinuteMs));
}

// Working hours that cannot be read are told once also when a show left on
// is taken up: at once in a box where the window is up, and after a start at
// sign-in in the icon's tip and then in a box once the window is up.
TEST_F(ControlPanelTest, UnreadableHoursOfAShowTakenUpAreToldOnceAlsoWithoutTheWindow) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "a start at sign-in" : "a plain start");
        TMemoryOptionsStore s;
        TOptions o(L"C:\\T\\Tavimor.exe", s);
        o.Running = true;
        o.Hours = "po 8-17";
        RecordingView v;
        RecordingBanner b;
        FixedList texts;
        texts.texts = {"A"};
        TControlPanel p(v, o, b, texts, texts, "1.2.3.4");
        p.TakeHotKey();
        if (quiet)
            p.StartInNotificationArea();
        else
            p.Activated();
        v.calls.clear();
        p.TakeUpLeftShow(0);
        EXPECT_TRUE(p.Showing());
        EXPECT_TRUE(b.started.Gate.hours.Always());
        const std::string told = "error " + HoursProblem(o);
        const auto errors = [&] { return std::count(v.calls.begin(), v.calls.end(), told); };
        EXPECT_EQ(errors(), quiet ? 0 : 1);
        EXPECT_EQ(p.HasKeptErrors(), quiet);
        ASSERT_FALSE(v.calls.empty());
        EXPECT_EQ(v.calls.back(),
                  quiet ? "tip Win+Mezerník; něco se nepodařilo, otevřete okno" : told);
        p.TellKeptErrors();
        EXPECT_EQ(errors(), 1);
        EXPECT_FALSE(p.HasKeptErrors());
        EXPECT_EQ(v.calls.back(), told);
        p.Stop();
        p.Start();
        EXPECT_EQ(errors(), 1) << "once for the text";
        EXPECT_EQ(std::count(v.calls.begin(), v.calls.end(), "tip Win+Mezerník"), quiet ? 1 : 0)
            << "the tip plain again once told";
    }
}

// A store held while the program started is read again when the window first
// comes into sight, and the controls show what it holds; only once.
TEST_F(ControlPanelTest, AStoreHeldAtStartIsShownWhenTheWindowComesIntoSight) {
    {
        TOptions other(L"C:\\T\\Tavimor.exe", store);
        other.Interval = 30;
        other.Save();
    }
    store.refuseRead = true;
    options.Load();
    panel.Activated();
    EXPECT_EQ(view.shown.at(TSetting::Interval), 4) << "the defaults while it is held";
    store.refuseRead = false;
    panel.Shown();
    EXPECT_EQ(view.shown.at(TSetting::Interval), 30);
    EXPECT_EQ(view.waiting, 0u) << "what the store holds asks for no save";
    const int writes = store.writes;
    options.Save();
    EXPECT_EQ(store.writes, writes) << "nothing of this run's to store";
    {
        TOptions other(L"C:\\T\\Tavimor.exe", store);
        other.Load();
        other.Interval = 40;
        other.Save();
    }
    view.shown.clear();
    panel.Shown();
    EXPECT_TRUE(view.shown.empty()) << "read again once only";
}

// The banner draws a stored font of absurd size at the largest the font
// dialog gives; the record keeps what was stored.
TEST_F(ControlPanelTest, TheBannerGetsAFontOfABoundedHeight) {
    list.texts = {"A"};
    const std::int32_t bound = MulDivRound(kMaxFontPoints, TFont().PixelsPerInch(), 72);
    for (const std::int32_t stored : {-30000, 30000, INT32_MIN, -bound, 12}) {
        options.BannerFont().Height = stored;
        panel.Start();
        const std::int32_t drawn = banner.started.Font.Height;
        EXPECT_EQ(drawn, stored < -bound ? -bound : stored > bound ? bound : stored) << stored;
        EXPECT_EQ(options.BannerFont().Height, stored);
        panel.Stop();
    }
}

// The gate's settings go with the show; working hours that cannot be read
// are told once for each text, and the show then runs at any time.
TEST_F(ControlPanelTest, TheGateSettingsGoWithTheShowAndUnreadableHoursAreToldOnce) {
    list.texts = {"A"};
    options.Hours = "po-pá 8:00-17:00";
    options.Away = 0;
    options.Calls = false;
    panel.Start();
    EXPECT_EQ(banner.started.Gate.hours, *ParseHours("po-pá 8:00-17:00"));
    EXPECT_EQ(banner.started.Gate.awayMinutes, 0);
    EXPECT_FALSE(banner.started.Gate.calls);
    auto errors = [&] {
        return std::count_if(view.calls.begin(), view.calls.end(),
                             [](const std::string& c) { return c.rfind("error ", 0) == 0; });
    };
    EXPECT_EQ(errors(), 0);
    for (const char* hours : {"po 8-17", "po 8-17", "xx"}) {
        options.Hours = hours;
        panel.Start();
        EXPECT_TRUE(banner.started.Gate.hours.Always()) << hours;
    }
    EXPECT_EQ(errors(), 2) << "once for each unreadable text";
    const auto last = std::find_if(view.calls.rbegin(), view.calls.rend(),
                                   [](const std::string& c) { return c.rfind("error ", 0) == 0; });
    ASSERT_NE(last, view.calls.rend());
    EXPECT_NE(last->find("\"xx\""), std::string::npos) << *last;
}

// The working hours, the away minutes and the calls rule shown at the first
// activation as stored, without a save and without asking the gate; each
// change of the user's is stored, saved after the wait and asked at once.
TEST_F(ControlPanelTest, TheWhenSettingsAreShownAndEachChangeIsStoredAndAsked) {
    options.Hours = "po 8:00-12:00";
    options.Away = 2000;
    options.Calls = false;
    panel.Activated();
    EXPECT_EQ(view.hours, "po 8:00-12:00");
    EXPECT_EQ(view.shown.at(TSetting::Away), 1440) << "a spin edit's bound";
    EXPECT_EQ(view.shown.at(TSetting::Calls), 0);
    EXPECT_EQ(view.waiting, 0u);
    EXPECT_TRUE(banner.calls.empty()) << "the copy asks nothing";

    const struct {
        const char* what;
        std::function<void()> change;
        std::function<bool()> stored;
    } cases[] = {
        {"hours", [&] { panel.HoursChanged("po-pá 8:00-17:00"); },
         [&] {
             return options.Hours == "po-pá 8:00-17:00" &&
                    banner.gate.hours == *ParseHours("po-pá 8:00-17:00");
         }},
        {"always", [&] { panel.HoursChanged(""); },
         [&] { return options.Hours.empty() && banner.gate.hours.Always(); }},
        {"away", [&] { panel.ValueChanged(TSetting::Away, 0); },
         [&] { return options.Away == 0 && banner.gate.awayMinutes == 0; }},
        {"calls", [&] { panel.ValueChanged(TSetting::Calls, 1); },
         [&] { return options.Calls && banner.gate.calls; }},
    };
    for (const auto& c : cases) {
        view.waiting = 0;
        banner.calls.clear();
        c.change();
        EXPECT_TRUE(c.stored()) << c.what;
        EXPECT_EQ(view.waiting, 250u) << c.what << ": saved after the wait";
        EXPECT_EQ(banner.calls, std::vector<std::string>{"gate"}) << c.what;
    }
    banner.calls.clear();
    view.waiting = 0;
    panel.HoursChanged("");
    EXPECT_TRUE(banner.calls.empty()) << "the same text is no change";
    EXPECT_EQ(view.waiting, 0u);
    panel.ValueChanged(TSetting::Interval, 7);
    EXPECT_TRUE(banner.calls.empty()) << "the show's own settings wait for its start";
}

// Each answer of the gate reaches the status line, the icon's picture and
// the tip, before what the tip says of the hot key; a show free again clears
// them.
TEST_F(ControlPanelTest, TheStatusLineAndTheTipSayWhatHoldsTheShowBack) {
    panel.TakeHotKey();
    const TPragueZone zone;
    TGateInputs in;
    in.now = Utc(2026, 3, 2, 12, 0);
    in.pause = PauseFor(in.now, 90);
    const TGateAnswer paused = AskGate(TGateSettings{}, in, zone);
    panel.GateChanged(paused);
    EXPECT_EQ(view.status, GateStatus(paused));
    EXPECT_NE(view.status, "");
    EXPECT_TRUE(view.held);
    EXPECT_EQ(view.calls.back(), "tip " + GateNote(paused) + "; Win+Mezerník");
    in.pause = {};
    panel.GateChanged(AskGate(TGateSettings{}, in, zone));
    EXPECT_EQ(view.status, "");
    EXPECT_FALSE(view.held);
    EXPECT_EQ(view.calls.back(), "tip Win+Mezerník");
}

// The hot key falls back from Win+Space to Win+Alt+Space to none; the icon's
// tip names what was taken, and only a window the user waits for tells in a
// box that none was.
TEST_F(ControlPanelTest, TheHotKeyFallsBackAndTheTipAndTheBoxSayWhatWasTaken) {
    struct Case {
        const char* what;
        std::set<std::string> refused;
        bool quiet;
        TTrayKey key;
        std::vector<std::string> calls;
    } cases[] = {
        {"Win+Space free",
         {},
         false,
         TTrayKey::WinSpace,
         {"try WIN+SPACE", "tip Win+Mezerník", "title Tavimor 1.2.3.4 \xC2\xA9 Kelvara"}},
        {"Win+Space kept by the system",
         {"WIN+SPACE"},
         false,
         TTrayKey::WinAltSpace,
         {"try WIN+SPACE", "try WIN+ALT+SPACE", "tip Win+Alt+Mezerník",
          "title Tavimor 1.2.3.4 \xC2\xA9 Kelvara"}},
        {"both taken",
         {"WIN+SPACE", "WIN+ALT+SPACE"},
         false,
         TTrayKey::None,
         {"try WIN+SPACE", "try WIN+ALT+SPACE", "tip bez klávesové zkratky",
          "title Tavimor 1.2.3.4 \xC2\xA9 Kelvara",
          "box Klávesová zkratka WIN+SPACE je již používána jinou aplikací\n"
          "Klávesová zkratka WIN+ALT+SPACE je již používána jinou aplikací"}},
        {"both taken at sign-in",
         {"WIN+SPACE", "WIN+ALT+SPACE"},
         true,
         TTrayKey::None,
         {"try WIN+SPACE", "try WIN+ALT+SPACE", "tip bez klávesové zkratky",
          "title Tavimor 1.2.3.4 \xC2\xA9 Kelvara"}},
    };
    for (const Case& c : cases) {
        TMemoryOptionsStore s;
        TOptions o(L"C:\\T\\Tavimor.exe", s);
        RecordingView v;
        v.refused = c.refused;
        FixedList l;
        TControlPanel p(v, o, banner, l, l, "1.2.3.4");
        p.TakeHotKey();
        if (c.quiet)
            p.StartInNotificationArea();
        else
            p.Activated();
        EXPECT_EQ(p.HotKey(), c.key) << c.what;
        // Up to the first activation's sample font; the settings follow it.
        std::vector<std::string> calls;
        for (const std::string& call : v.calls) {
            if (call.rfind("font ", 0) == 0)
                break;
            calls.push_back(call);
        }
        EXPECT_EQ(calls, c.calls) << c.what;
    }
}

// What a start without a window kept: the icon's tip says there is something
// to see, the box tells it once the window is up, and then the tip is plain.
TEST_F(ControlPanelTest, WhatAStartWithoutAWindowKeptIsToldOnceInTheTipAndInABox) {
    list.kept = "Cannot read a";
    panel.TakeHotKey();
    EXPECT_EQ(view.calls.back(), "tip Win+Mezerník; něco se nepodařilo, otevřete okno");
    panel.StartInNotificationArea();
    EXPECT_EQ(view.calls.back(), "tip Win+Mezerník; něco se nepodařilo, otevřete okno")
        << "a start at sign-in says it in the tip";
    EXPECT_TRUE(panel.HasKeptErrors());
    view.calls.clear();
    panel.TellKeptErrors();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"tip Win+Mezerník", "error Cannot read a"}));
    EXPECT_FALSE(panel.HasKeptErrors());
    view.calls.clear();
    panel.TellKeptErrors();
    EXPECT_TRUE(view.calls.empty()) << "told once";
}

// Whatever calls the program brings the window (or the one that waits) forward,
// and the list button opens the list.
TEST_F(ControlPanelTest, ACallBringsTheWindowForwardAndTheListButtonOpensTheList) {
    panel.Called();
    EXPECT_EQ(view.calls, std::vector<std::string>{"forward"});
    panel.ChooseList();
    EXPECT_EQ(list.opened, 1);
}

} // namespace
