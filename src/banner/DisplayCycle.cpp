#include "banner/DisplayCycle.h"

#include "base/Exception.h"
#include "settings/kvOptions.h"

#include <algorithm>

std::uint32_t RandomStep(std::uint32_t state) {
    return state * 134775813u + 1u;
}

std::uint32_t RandomIndex(std::uint32_t count, std::uint32_t millisecondOfDay) {
    const std::uint32_t state = RandomStep(millisecondOfDay);
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(count) * state) >> 32);
}

TPoint CursorPlacement(TPoint hotSpot, std::int32_t textWidth, std::int32_t textHeight) {
    return {hotSpot.x - textWidth / 2, hotSpot.y - textHeight};
}

TPoint CenterPlacement(const TRect& monitor, std::int32_t textWidth, std::int32_t textHeight) {
    return {monitor.left + monitor.Width() / 2 - textWidth / 2,
            monitor.top + monitor.Height() / 2 - textHeight};
}

std::uint8_t OpacityAlpha(std::int32_t opacity) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(opacity) & 0xFF);
}

unsigned TimerPeriod(std::int64_t milliseconds) {
    return static_cast<unsigned>(std::clamp<std::int64_t>(milliseconds, 10, 0x7FFFFFFF));
}

TCycleSettings CycleSettingsOf(const TOptions& o) {
    return {o.Interval,
            o.Flash,
            o.Method,
            o.Select,
            o.Opacity,
            o.Position,
            DrawableFont(o.BannerFont())};
}

void TDisplayCycle::StartShow() {
    paused_ = false;
    HideBanner();
    NextAffirmation();
    if (Settings.Method == dmFlash)
        StartFlash();
    else
        StartPermanent();
}

// What both methods do first: the cycle takes the window over from hand
// placement, arms the text timer and puts on the font of the moment.
void TDisplayCycle::BeginRun() {
    window_.HidePlacementControls();
    window_.SetMainTimerPeriod(TimerPeriod(static_cast<std::int64_t>(Settings.Interval) * 1000));
    window_.SetAddTimerPeriod(TimerPeriod(Settings.Flash));
    window_.EnableMainTimer(true);
    window_.ApplyFont(Settings.Font);
}

void TDisplayCycle::StartFlash() {
    BeginRun();
    window_.SetAlpha(false, 0);
}

void TDisplayCycle::StartPermanent() {
    BeginRun();
    window_.SetAlpha(true, OpacityAlpha(Settings.Opacity));
    // The first show comes before any placement: where the window stands now,
    // unless that is off every monitor.
    window_.KeepOnMonitor();
    window_.ShowOnTopWithoutActivation();
    EnableAddTimer(true);
}

void TDisplayCycle::EnableAddTimer(bool on) {
    const bool flash = Settings.Method == dmFlash;
    window_.EnableFlashEnd(on && flash);
    window_.EnableBeat(on && !flash);
}

void TDisplayCycle::StopShow() {
    window_.EnableMainTimer(false);
    EnableAddTimer(false);
    window_.OrdinaryHide();
    HideBanner();
}

void TDisplayCycle::ApplyOpacity() {
    window_.SetAlpha(true, OpacityAlpha(Settings.Opacity));
    window_.ShowOnTopWithoutActivation();
}

void TDisplayCycle::MainTimerTimer() {
    // Asked at every tick: while the user presents, the show pauses (no text,
    // no beat work) and takes up again at the first tick after.
    if (window_.UserPresents()) {
        if (!paused_) {
            paused_ = true;
            EnableAddTimer(false);
            HideBanner();
        }
        return;
    }
    if (paused_) {
        paused_ = false;
        if (Settings.Method != dmFlash)
            EnableAddTimer(true);
    }
    NextAffirmation();
    Place();
    // A hand-placed banner whose monitor went away comes back with the next text.
    if (Settings.Position == bpCustom)
        window_.KeepOnMonitor();
    if (Settings.Method == dmFlash) {
        window_.ShowOnTopWithoutActivation();
        // A flash still lit keeps its own end.
        EnableAddTimer(true);
    }
}

void TDisplayCycle::AddTimerTimer() {
    if (Settings.Method == dmFlash) {
        HideBanner();
        EnableAddTimer(false);
    } else {
        Place();
        window_.ShowOnTopWithoutActivation();
    }
}

void TDisplayCycle::NextAffirmation() {
    if (!Affirmations)
        return;
    const auto count = static_cast<std::uint32_t>(Affirmations->size());
    std::uint32_t index = 0;
    if (Settings.Select == soRandom) {
        index = RandomIndex(count, window_.UtcMillisecondOfDay());
    } else {
        if (NextIndex < 0 || static_cast<std::uint32_t>(NextIndex) >= count)
            NextIndex = 0;
        index = static_cast<std::uint32_t>(NextIndex);
        ++NextIndex;
    }
    if (index >= count)
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    window_.SetTexts((*Affirmations)[index]);
}

void TDisplayCycle::Place() {
    if (Settings.Position == bpCursor)
        PlaceAtCursor();
    else if (Settings.Position == bpCenter)
        PlaceAtCenter();
}

void TDisplayCycle::PlaceAtCursor() {
    TPoint hotSpot;
    // Without a cursor position (a locked workstation) the banner stays put.
    if (!window_.CursorPosition(hotSpot))
        return;
    const TPoint size = window_.TextSize();
    window_.MoveTo(CursorPlacement(hotSpot, size.x, size.y));
}

void TDisplayCycle::PlaceAtCenter() {
    const TPoint size = window_.TextSize();
    window_.MoveTo(CenterPlacement(window_.CursorMonitor(), size.x, size.y));
}
