#pragma once
// The display cycle: which text comes next, where the banner goes, and when it
// shows and hides. Free of Windows: the window, its timers, the cursor and the
// clock are services the banner window supplies.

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
// The text's bottom edge on the hot spot's row, centred on its column.
TPoint CursorPlacement(TPoint hotSpot, std::int32_t textWidth, std::int32_t textHeight);
// The text's bottom edge on the monitor's middle row, centred across it.
TPoint CenterPlacement(const TRect& monitor, std::int32_t textWidth, std::int32_t textHeight);
// Only the low 8 bits of a stored opacity count.
std::uint8_t OpacityAlpha(std::int32_t opacity);
// A timer period in milliseconds, brought into what window timers accept.
unsigned TimerPeriod(std::int64_t milliseconds);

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
};
TCycleSettings CycleSettingsOf(const TOptions& options);

// What the control window asks of the banner, without knowing its window.
class IBannerControl {
public:
    virtual void StartShow(const TCycleSettings& settings, const TAffirmationList& list) = 0;
    virtual void StopShow() = 0;
    virtual void ApplyOpacity(std::int32_t opacity) = 0;
    virtual void BeginPlacement() = 0;

protected:
    ~IBannerControl() = default;
};

// What the banner window supplies to the cycle.
class TBannerWindow {
public:
    virtual void ApplyFont(const TFont& font) = 0;
    virtual void ShowOnTopWithoutActivation() = 0;
    virtual void HideWithoutActivation() = 0;
    virtual void OrdinaryHide() = 0;
    virtual void HidePlacementControls() = 0; // the OK button, then the drag handle
    virtual void MoveTo(TPoint topLeft) = 0;
    virtual void SetAlpha(bool on, std::uint8_t alpha) = 0;
    virtual bool CursorPosition(TPoint& hotSpot) = 0;
    // The whole of the monitor that holds the cursor; the primary one while
    // there is no cursor.
    virtual TRect CursorMonitor() = 0;
    // Brings a window that stands outside every monitor back into the
    // nearest one's work area.
    virtual void KeepOnMonitor() = 0;
    virtual void SetTexts(const std::string& text) = 0; // lBanner, then lShadow
    virtual TPoint TextSize() = 0;                      // of lBanner
    virtual std::uint32_t UtcMillisecondOfDay() = 0;
    virtual void SetMainTimerPeriod(unsigned milliseconds) = 0;
    // The add period: how long a flash stays lit, and the permanent banner's beat.
    virtual void SetAddTimerPeriod(unsigned milliseconds) = 0;
    virtual void EnableMainTimer(bool on) = 0;
    // The end of a flash, one add period after it lit, to the millisecond;
    // starting it while a flash is still lit keeps that flash's end.
    virtual void EnableFlashEnd(bool on) = 0;
    // The permanent banner's beat, every add period; a tick more or less
    // shows nothing. Both end in AddTimerTimer.
    virtual void EnableBeat(bool on) = 0;
    // The user presents (presentation settings on, a projector's
    // presentation), when Windows itself holds its notifications back.
    virtual bool UserPresents() = 0;

protected:
    ~TBannerWindow() = default;
};

class TDisplayCycle {
public:
    explicit TDisplayCycle(TBannerWindow& window) : window_(window) {}
    TDisplayCycle(const TDisplayCycle&) = delete;
    TDisplayCycle& operator=(const TDisplayCycle&) = delete;

    std::int32_t NextIndex = 0;
    TCycleSettings Settings;
    // The cycle's own copy of the active list; none before the first start.
    std::optional<TAffirmationList> Affirmations;

    void StartShow();
    void StopShow();
    void ApplyOpacity();
    void MainTimerTimer();
    void AddTimerTimer();

private:
    void StartFlash();
    void StartPermanent();
    void BeginRun();
    void NextAffirmation();
    void PlaceAtCursor();
    void PlaceAtCenter();
    void HideBanner() { window_.HideWithoutActivation(); }
    // The add timer of the method: the flash's end or the beat.
    void EnableAddTimer(bool on);
    void Place();

    TBannerWindow& window_;
    bool paused_ = false; // for a presentation: nothing shows, the beat rests
};
