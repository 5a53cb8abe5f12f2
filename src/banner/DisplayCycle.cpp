#include "banner/DisplayCycle.h"

#include "base/Exception.h"
#include "base/Words.h"
#include "settings/kvOptions.h"

#include <algorithm>

namespace {
// How often a running show asks whether it should pause.
constexpr unsigned kWatchMs = 1000;
// A show is planned at least this far ahead: a change due sooner could not be
// woken for in time.
constexpr TTicks kLeastLead = kTicksPerMs;

// The multiple of `step` at or after `value`, for either sign.
TTicks CeilDiv(TTicks value, TTicks step) {
    return value >= 0 ? (value + step - 1) / step : -((-value) / step);
}
} // namespace

std::uint32_t RandomStep(std::uint32_t state) {
    return state * 134775813u + 1u;
}

std::uint32_t RandomIndex(std::uint32_t count, std::uint32_t millisecondOfDay) {
    const std::uint32_t state = RandomStep(millisecondOfDay);
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(count) * state) >> 32);
}

TPoint CursorPlacement(TPoint hotSpot, TPoint textSize, TPoint windowSize, const TRect& work) {
    const TPoint at{hotSpot.x - textSize.x / 2, hotSpot.y - textSize.y};
    return BroughtInside({at.x, at.y, at.x + windowSize.x, at.y + windowSize.y}, work);
}

TPoint CenterPlacement(const TMonitorArea& monitor, TPoint textSize, TPoint windowSize) {
    const TRect& m = monitor.whole;
    const TPoint at{m.left + m.Width() / 2 - textSize.x / 2, m.top + m.Height() / 2 - textSize.y};
    return BroughtInside({at.x, at.y, at.x + windowSize.x, at.y + windowSize.y}, monitor.work);
}

std::uint8_t OpacityAlpha(std::int32_t opacity) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(opacity) & 0xFF);
}

std::uint32_t BannerKeyColor(std::uint32_t letters) {
    constexpr std::uint32_t kWhite = 0xFFFFFF;
    // Magenta: exact at every colour depth, so that no screen of fewer colours
    // rounds it to white letters.
    constexpr std::uint32_t kMagenta = 0xFF00FF;
    return (letters & kWhite) == kWhite ? kMagenta : kWhite;
}

unsigned TimerPeriod(std::int64_t milliseconds) {
    return static_cast<unsigned>(std::clamp<std::int64_t>(milliseconds, 10, 0x7FFFFFFF));
}

bool PlausibleTiming(TTicks now, const TFrameTiming& timing) {
    const TTicks p = timing.period;
    if (p < 4 * kTicksPerMs || p > 50 * kTicksPerMs)
        return false;
    const TTicks age = now - timing.vblank;
    return age <= 2 * p && age >= -p;
}

std::int32_t FlashFrames(std::int32_t flashMs, TTicks period) {
    const TTicks flash = static_cast<TTicks>(std::max(flashMs, 0)) * kTicksPerMs;
    return static_cast<std::int32_t>(std::max<TTicks>(1, (flash + period / 2) / period));
}

TFlashPlan PlanFlash(TTicks now, const std::optional<TFrameTiming>& timing, std::int32_t flashMs) {
    TFlashPlan plan;
    if (!timing || !PlausibleTiming(now, *timing)) {
        // As a window timer would count it, on the precise timer.
        plan.show = now;
        plan.hide = now + static_cast<TTicks>(TimerPeriod(flashMs)) * kTicksPerMs;
        return plan;
    }
    plan.period = timing->period;
    plan.vblank = timing->vblank;
    const TTicks half = plan.period / 2;
    // The first half-frame point, V + (m + 1/2) P with m >= 0, at least the
    // least lead ahead.
    const TTicks m =
        std::max<TTicks>(0, CeilDiv(now + kLeastLead - plan.vblank - half, plan.period));
    plan.show = plan.vblank + m * plan.period + half;
    plan.frames = FlashFrames(flashMs, plan.period);
    plan.hide = plan.show + plan.frames * plan.period;
    return plan;
}

TTicks FlashEnd(const TFlashPlan& plan, TTicks shown, const std::optional<TFrameTiming>& timing,
                std::int32_t flashMs) {
    if (plan.frames == 0)
        return plan.hide;
    if (timing && PlausibleTiming(shown, *timing)) {
        // N frames from the refresh that first composes the shown window,
        // half a frame before the refresh that takes it away.
        const TTicks p = timing->period;
        const TTicks firstRefresh = timing->vblank + CeilDiv(shown - timing->vblank, p) * p;
        // The half-frame points lie P/2 (rounded down) after a blank.
        return firstRefresh + FlashFrames(flashMs, p) * p - (p - p / 2);
    }
    const TTicks late = std::max<TTicks>(0, shown - plan.show);
    return plan.hide + (late + plan.period / 2) / plan.period * plan.period;
}

TCycleSettings CycleSettingsOf(const TOptions& o) {
    return {o.Interval,
            o.Flash,
            o.Method,
            o.Select,
            o.Opacity,
            o.Position,
            DrawableFont(o.BannerFont()),
            GateSettingsOf(o)};
}

TGateSettings GateSettingsOf(const TOptions& o) {
    TGateSettings gate;
    if (std::optional<THours> hours = ParseHours(o.Hours))
        gate.hours = *hours;
    gate.awayMinutes = o.Away;
    gate.calls = o.Calls;
    return gate;
}

std::string HoursProblem(const TOptions& o) {
    if (ParseHours(o.Hours))
        return {};
    return Format(TWord::HoursUnreadable, {"\"" + o.Hours + "\""});
}

// ---------------------------------------------------------------- the show

bool TDisplayCycle::Flashing() const {
    return settings_.Method == dmFlash;
}

void TDisplayCycle::StartShow(const TCycleSettings& settings, const TAffirmationList& list) {
    settings_ = settings;
    affirmations_ = list;
    DropFlash();
    paused_ = false;
    window_.HideWithoutActivation();
    NextAffirmation();
    // The cycle takes the window over from hand placement, arms the text
    // timer and the watch, and puts on the font of the moment.
    running_ = true;
    window_.HidePlacementControls();
    window_.StartTimer(TCycleTimer::Text,
                       TimerPeriod(static_cast<std::int64_t>(settings_.Interval) * 1000));
    window_.StartTimer(TCycleTimer::Watch, kWatchMs);
    window_.StopTimer(TCycleTimer::Beat);
    window_.ApplyFont(settings_.Font);
    if (Flashing()) {
        // The first flash comes with the first text tick.
        window_.SetAlpha(false, 0);
        return;
    }
    window_.SetAlpha(true, OpacityAlpha(settings_.Opacity));
    if (ShowMayGoOn())
        ShowPermanent();
}

// The permanent banner shows where it stands, unless that is off every monitor.
void TDisplayCycle::ShowPermanent() {
    window_.KeepOnMonitor();
    window_.ShowOnTopWithoutActivation();
    window_.StartTimer(TCycleTimer::Beat, TimerPeriod(settings_.Flash));
}

void TDisplayCycle::StopShow() {
    running_ = false;
    paused_ = false;
    // A stopped show waits for nothing: whoever told why takes that back.
    if (answer_ && !answer_->MayShow())
        window_.GateChanged(TGateAnswer{});
    answer_.reset();
    window_.StopTimer(TCycleTimer::Text);
    window_.StopTimer(TCycleTimer::Beat);
    window_.StopTimer(TCycleTimer::Watch);
    CancelWake();
    stage_ = TFlashStage::Dark;
    window_.OrdinaryHide();
    window_.HideWithoutActivation();
}

void TDisplayCycle::ApplyOpacity(std::int32_t opacity) {
    settings_.Opacity = opacity;
    window_.SetAlpha(true, OpacityAlpha(opacity));
    window_.ShowOnTopWithoutActivation();
}

void TDisplayCycle::TimerTick(TCycleTimer timer) {
    // A tick that was on its way when the show stopped does nothing.
    if (!running_)
        return;
    switch (timer) {
    case TCycleTimer::Text:
        TextTick();
        break;
    case TCycleTimer::Beat:
        if (!paused_) {
            Place();
            window_.ShowOnTopWithoutActivation();
        }
        break;
    case TCycleTimer::Watch:
        ShowMayGoOn();
        break;
    }
}

void TDisplayCycle::TextTick() {
    // Each flash asks before it shows; the standing banner has its watch.
    if (Flashing() ? !ShowMayGoOn() : paused_)
        return;
    NextAffirmation();
    Place();
    // A hand-placed banner whose monitor went away comes back with the next text.
    if (settings_.Position == bpCustom)
        window_.KeepOnMonitor();
    if (Flashing())
        LightFlash();
}

// ---------------------------------------------------------------- one flash

void TDisplayCycle::LightFlash() {
    switch (stage_) {
    case TFlashStage::Lit:
        // The new text shows at once; a flash still lit keeps its own end.
        window_.ShowOnTopWithoutActivation();
        break;
    case TFlashStage::Planned:
        // The planned show brings the new text.
        break;
    case TFlashStage::Dark:
        plan_ = PlanFlash(window_.Now(), window_.FrameTiming(), settings_.Flash);
        if (plan_.frames > 0) {
            stage_ = TFlashStage::Planned;
            WakeAt(plan_.show);
        } else {
            ShowFlash();
            end_ = plan_.hide;
            WakeAt(end_);
        }
        break;
    }
}

void TDisplayCycle::WakeAt(TTicks due) {
    window_.WakeAt(due, ++arming_);
    wakeDue_ = due;
}

void TDisplayCycle::CancelWake() {
    wakeDue_.reset();
    window_.CancelWake();
}

void TDisplayCycle::Wake(std::uint32_t arming) {
    if (!wakeDue_ || arming != arming_)
        return;
    if (window_.Now() < *wakeDue_) {
        WakeAt(*wakeDue_);
        return;
    }
    wakeDue_.reset();
    if (!running_ || paused_)
        return;
    if (stage_ == TFlashStage::Planned)
        ShowPlannedFlash();
    else if (stage_ == TFlashStage::Lit)
        EndFlash();
}

void TDisplayCycle::ShowPlannedFlash() {
    ShowFlash();
    end_ = FlashEnd(plan_, shown_, window_.FrameTiming(), settings_.Flash);
    WakeAt(end_);
}

void TDisplayCycle::ShowFlash() {
    stage_ = TFlashStage::Lit;
    try {
        window_.ShowOnTopWithoutActivation();
    } catch (...) {
        // A show whose window raised an error still ends at its planned
        // time: the next text starts from the dark instead of waiting behind
        // a flash that never ends.
        shown_ = window_.Now();
        end_ = plan_.hide;
        WakeAt(end_);
        throw;
    }
    shown_ = window_.Now();
}

void TDisplayCycle::EndFlash() {
    window_.HideWithoutActivation();
    TFlashRecord record{plan_, shown_, end_, window_.Now(), false};
    stage_ = TFlashStage::Dark;
    const TTicks slack = plan_.period / 2;
    record.late =
        plan_.frames > 0 && (record.shown - plan_.show > slack || record.hidden - end_ > slack);
    lateFlashes_ += record.late;
    window_.FlashEnded(record);
}

void TDisplayCycle::DropFlash() {
    if (stage_ != TFlashStage::Dark)
        CancelWake();
    stage_ = TFlashStage::Dark;
}

// ---------------------------------------------------------------- the pause

void TDisplayCycle::SetPause(const TPause& pause) {
    pause_ = pause;
    AskAgain();
}

void TDisplayCycle::SetGate(const TGateSettings& gate) {
    settings_.Gate = gate;
    AskAgain();
}

void TDisplayCycle::AskAgain() {
    if (running_)
        ShowMayGoOn();
}

bool TDisplayCycle::ShowMayGoOn() {
    TGateInputs inputs = window_.GateInputs();
    inputs.pause = pause_;
    const TGateAnswer answer = AskGate(settings_.Gate, inputs, window_.TimeZone());
    const bool pause = !answer.MayShow();
    if (pause && !paused_)
        Pause();
    else if (!pause && paused_)
        TakeUp();
    // Told once the banner is as the answer wants it: telling may wait on
    // other windows, whose messages must find the show settled.
    Tell(answer);
    return !paused_;
}

// Only a change is told: the reason, its end, or the first answer of a show.
void TDisplayCycle::Tell(const TGateAnswer& answer) {
    if (answer_ && answer_->reason == answer.reason && answer_->until == answer.until)
        return;
    answer_ = answer;
    window_.GateChanged(answer);
}

void TDisplayCycle::Pause() {
    paused_ = true;
    window_.StopTimer(TCycleTimer::Beat);
    DropFlash();
    window_.HideWithoutActivation();
}

// The standing banner comes back at once, where its placement puts it; a
// flash waits for its next text.
void TDisplayCycle::TakeUp() {
    paused_ = false;
    if (Flashing())
        return;
    Place();
    ShowPermanent();
}

// ---------------------------------------------------------------- texts and places

void TDisplayCycle::NextAffirmation() {
    if (!affirmations_)
        return;
    const auto count = static_cast<std::uint32_t>(affirmations_->size());
    std::uint32_t index = 0;
    if (settings_.Select == soRandom) {
        index = RandomIndex(count, window_.UtcMillisecondOfDay());
    } else {
        if (nextIndex_ < 0 || static_cast<std::uint32_t>(nextIndex_) >= count)
            nextIndex_ = 0;
        index = static_cast<std::uint32_t>(nextIndex_);
        ++nextIndex_;
    }
    if (index >= count)
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    window_.SetTexts((*affirmations_)[index]);
}

void TDisplayCycle::Place() {
    if (settings_.Position == bpCursor)
        PlaceAtCursor();
    else if (settings_.Position == bpCenter)
        PlaceAtCenter();
}

void TDisplayCycle::PlaceAtCursor() {
    TPoint hotSpot;
    // Without a cursor position (a locked workstation) the banner stays put.
    if (!window_.CursorPosition(hotSpot))
        return;
    window_.MoveTo(CursorPlacement(hotSpot, window_.TextSize(), window_.WindowSize(),
                                   window_.CursorMonitor().work));
}

void TDisplayCycle::PlaceAtCenter() {
    window_.MoveTo(
        CenterPlacement(window_.CursorMonitor(), window_.TextSize(), window_.WindowSize()));
}
