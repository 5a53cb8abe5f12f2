#pragma once
// The display cycle: which text comes next, where the banner goes, and when it
// shows and hides. Free of Windows: the window, its timers, the cursor and the
// clock are services the banner window supplies; every rule of time is here.

#include "banner/ShowGate.h"
#include "base/Geometry.h"
#include "library/Categories.h"
#include "ui/Font.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The generator of the random pick: one step from a seed.
std::uint32_t RandomStep(std::uint32_t state);
// The index a random pick takes among count texts at a millisecond of the day.
std::uint32_t RandomIndex(std::uint32_t count, std::uint32_t millisecondOfDay);

// A monitor as placement sees it: the whole of it, and the part of it that
// the taskbar and docked bars leave free.
struct TMonitorArea {
    TRect whole;
    TRect work;
};
// The text's bottom edge on the hot spot's row, centred on its column; the
// window then lies whole in the work area of the monitor.
TPoint CursorPlacement(TPoint hotSpot, TPoint textSize, TPoint windowSize, const TRect& work);
// The text's bottom edge on the monitor's middle row, centred across it; the
// window then lies whole in the monitor's work area.
TPoint CenterPlacement(const TMonitorArea& monitor, TPoint textSize, TPoint windowSize);
// Only the low 8 bits of a stored opacity count.
std::uint8_t OpacityAlpha(std::int32_t opacity);
// Colours as the window's key takes them, 0x00BBGGRR.
inline constexpr std::uint32_t kBannerShadow = 0x000000;
// The colour the banner's background is drawn in and keyed out by: white,
// unless the letters are white themselves (the window text of a dark
// high-contrast scheme, the default font's colour), which would vanish with
// it; then another that is neither the letters' nor the shadow's.
std::uint32_t BannerKeyColor(std::uint32_t letters);
// A timer period in milliseconds, brought into what window timers accept.
unsigned TimerPeriod(std::int64_t milliseconds);

// The cycle's clock counts in units of 100 ns, as the system's performance
// counter does on most machines and the compositor's timing is read in.
using TTicks = std::int64_t;
inline constexpr TTicks kTicksPerMs = 10000;

// The compositor's frame grid: its last vertical blank and its refresh period.
struct TFrameTiming {
    TTicks vblank = 0;
    TTicks period = 0;
};

// When a flash shows and hides. With frames, both changes fall half a frame
// before the refresh they aim at, so that scheduling jitter of less than half
// a frame never moves them to another refresh.
struct TFlashPlan {
    std::int32_t frames = 0; // N; 0 for a flash timed in milliseconds
    TTicks period = 0;       // P of the grid planned on
    TTicks vblank = 0;       // V of the grid planned on
    TTicks show = 0;         // S
    TTicks hide = 0;         // H
};
// The timing counts only with a period of 4 to 50 ms and a last blank no older
// than two periods (nor more than a period ahead); otherwise (no compositor, a
// remote session, a failed call) the flash is timed in milliseconds.
bool PlausibleTiming(TTicks now, const TFrameTiming& timing);
// The whole number of frames nearest to the flash's milliseconds, at least one.
std::int32_t FlashFrames(std::int32_t flashMs, TTicks period);
// The plan of a flash asked for now.
TFlashPlan PlanFlash(TTicks now, const std::optional<TFrameTiming>& timing, std::int32_t flashMs);
// The end of a flash that showed at `shown`: N frames of the grid as it is
// read then (a refresh rate may change between the two), else the planned end
// moved by the whole frames the show came late.
TTicks FlashEnd(const TFlashPlan& plan, TTicks shown, const std::optional<TFrameTiming>& timing,
                std::int32_t flashMs);

// What one flash was meant to be and was: the test build logs it.
struct TFlashRecord {
    TFlashPlan plan;
    TTicks shown = 0;
    TTicks end = 0; // the hide as aimed at once the flash showed
    TTicks hidden = 0;
    bool late = false; // a change made more than half a frame after its planned time
};

class TOptions;

// The settings a show runs with, taken from the options when it starts (the
// options hold the defaults); the opacity preview takes the opacity alone.
struct TCycleSettings {
    std::int32_t Interval = 0; // seconds between texts
    std::int32_t Flash = 0;    // milliseconds a flash lasts
    std::int32_t Method = 0;   // a TDisplayMethod
    std::int32_t Select = 0;   // a TSelectOrder
    std::int32_t Opacity = 0;
    std::int32_t Position = 0; // a TBannerPosition
    TFont Font;                // of the texts
    TGateSettings Gate;        // when the show waits
};
TCycleSettings CycleSettingsOf(const TOptions& options);
// The gate's settings in the options: an `Hours` text that cannot be read is
// taken as always, so that a slip in it never keeps the show away for good.
TGateSettings GateSettingsOf(const TOptions& options);
// What to tell of an `Hours` text that cannot be read; "" when it can.
std::string HoursProblem(const TOptions& options);

// What the control window asks of the banner, without knowing its window.
class IBannerControl {
public:
    virtual void StartShow(const TCycleSettings& settings, const TAffirmationList& list) = 0;
    virtual void StopShow() = 0;
    virtual void ApplyOpacity(std::int32_t opacity) = 0;
    virtual void BeginPlacement() = 0;
    // The show waits while the pause holds; it is kept across a stop and a start.
    virtual void SetPause(const TPause& pause) = 0;
    // The system's time zone as it stands now, which the gate reads the clock
    // in: a pause "until tomorrow" ends at the midnight the gate sees.
    virtual const TTimeZone& TimeZone() = 0;
    // The hours, the away minutes or the calls rule changed: a running show
    // asks with them at once.
    virtual void SetGate(const TGateSettings& gate) = 0;

protected:
    ~IBannerControl() = default;
};

// The plain repeating timers of the cycle: the next text, the permanent
// banner's beat, and the watch that asks once a second whether to pause.
enum class TCycleTimer { Text, Beat, Watch };

// What the banner window supplies to the cycle: it shows, hides, places,
// raises and wakes the cycle; it decides nothing about time.
class TBannerWindow {
public:
    virtual void ApplyFont(const TFont& font) = 0;
    // Shows the window on top, or raises and repaints a shown one.
    virtual void ShowOnTopWithoutActivation() = 0;
    virtual void HideWithoutActivation() = 0;
    virtual void OrdinaryHide() = 0;
    virtual void HidePlacementControls() = 0; // the OK button, then the drag handle
    virtual void MoveTo(TPoint topLeft) = 0;
    virtual void SetAlpha(bool on, std::uint8_t alpha) = 0;
    virtual bool CursorPosition(TPoint& hotSpot) = 0;
    // The monitor that holds the cursor; the primary one while there is no cursor.
    virtual TMonitorArea CursorMonitor() = 0;
    // Brings a window that stands outside every monitor back into the
    // nearest one's work area.
    virtual void KeepOnMonitor() = 0;
    virtual void SetTexts(const std::string& text) = 0; // lBanner, then lShadow
    virtual TPoint TextSize() = 0;                      // of lBanner
    virtual TPoint WindowSize() = 0;
    virtual std::uint32_t UtcMillisecondOfDay() = 0;
    // Starts the timer with this period from now, a running one anew.
    virtual void StartTimer(TCycleTimer timer, unsigned milliseconds) = 0;
    virtual void StopTimer(TCycleTimer timer) = 0;
    // The steady clock, and the compositor's grid read in it now (none where
    // the system has no answer).
    virtual TTicks Now() = 0;
    virtual std::optional<TFrameTiming> FrameTiming() = 0;
    // Wakes the cycle once, precisely, at that time, with the arming's number;
    // a later call replaces it.
    virtual void WakeAt(TTicks due, std::uint32_t arming) = 0;
    virtual void CancelWake() = 0;
    // What the system says now for the gate: the clock, its answer whether
    // the user can be shown something, the idle time, the display and the
    // presence, the camera and microphone records; the pause is the cycle's.
    virtual TGateInputs GateInputs() = 0;
    // The system's time zone, as it stands when asked.
    virtual const TTimeZone& TimeZone() = 0;
    // The gate's answer changed: the show waits now, or why or until when it
    // waits, or it may run again.
    virtual void GateChanged(const TGateAnswer& answer) = 0;
    // A flash has ended; the test build logs it.
    virtual void FlashEnded(const TFlashRecord& record) = 0;

protected:
    ~TBannerWindow() = default;
};

class TDisplayCycle {
public:
    explicit TDisplayCycle(TBannerWindow& window) : window_(window) {}
    TDisplayCycle(const TDisplayCycle&) = delete;
    TDisplayCycle& operator=(const TDisplayCycle&) = delete;

    // A show with these settings and its own copy of the list.
    void StartShow(const TCycleSettings& settings, const TAffirmationList& list);
    void StopShow();
    // Shows the banner at this opacity, as a preview.
    void ApplyOpacity(std::int32_t opacity);
    // A pause asked for (none: the show may go on); a running show hides or
    // comes back at once.
    void SetPause(const TPause& pause);
    // The gate's settings changed; a running show asks with them at once and
    // a later start brings its own.
    void SetGate(const TGateSettings& gate);
    // The clock moved other than by its ticks (a sleep, a change of the
    // time): whether the show may go on is asked now, not at the next watch.
    void AskAgain();
    void TimerTick(TCycleTimer timer);
    // A precise wake, with the number of the arming it fired for. A wake
    // carries no time of its own and may arrive after its arming was
    // replaced, or read the number of a newer one: only the wake of the
    // arming in force, at or after its time, acts; one that comes early arms
    // its time again.
    void Wake(std::uint32_t arming);
    // Flashes whose show or hide came more than half a frame after its time.
    std::int32_t LateFlashes() const { return lateFlashes_; }

private:
    enum class TFlashStage { Dark, Planned, Lit };

    bool Flashing() const;
    void TextTick();
    void LightFlash();
    void ShowPlannedFlash();
    // Lights the window for a flash; the stage and its end are set even when
    // the window fails.
    void ShowFlash();
    void EndFlash();
    void DropFlash();
    void WakeAt(TTicks due);
    void CancelWake();
    // Asks the gate; pauses or takes up the show; true while it runs.
    bool ShowMayGoOn();
    void Tell(const TGateAnswer& answer);
    void Pause();
    void TakeUp();
    void ShowPermanent();
    void NextAffirmation();
    void PlaceAtCursor();
    void PlaceAtCenter();
    void Place();

    TBannerWindow& window_;
    TCycleSettings settings_;
    std::optional<TAffirmationList> affirmations_; // none before the first start
    std::int32_t nextIndex_ = 0;
    bool running_ = false;
    bool paused_ = false;               // nothing shows, the beat rests
    TPause pause_;                      // the user's pause, one of the gate's inputs
    std::optional<TGateAnswer> answer_; // the gate's last answer told, while a show runs
    TFlashStage stage_ = TFlashStage::Dark;
    TFlashPlan plan_;
    TTicks shown_ = 0;
    TTicks end_ = 0;
    std::int32_t lateFlashes_ = 0;
    std::uint32_t arming_ = 0;      // the number of the last arming
    std::optional<TTicks> wakeDue_; // the time of the arming in force, while one is
};
