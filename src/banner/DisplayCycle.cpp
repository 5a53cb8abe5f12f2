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

TPoint CenterPlacement(TPoint screenSize, std::int32_t textWidth, std::int32_t textHeight) {
    return {screenSize.x / 2 - textWidth / 2, screenSize.y / 2 - textHeight};
}

std::uint8_t OpacityAlpha(std::int32_t opacity) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(opacity) & 0xFF);
}

unsigned TimerPeriod(std::int64_t milliseconds) {
    return static_cast<unsigned>(std::clamp<std::int64_t>(milliseconds, 10, 0x7FFFFFFF));
}

void TDisplayCycle::StartShow() {
    HideBanner();
    NextAffirmation();
    if (Options->Method == dmFlash)
        StartFlash();
    else
        StartPermanent();
}

// What both methods do first: the cycle takes the window over from hand
// placement, arms the text timer and puts on the font of the moment.
void TDisplayCycle::BeginRun() {
    HidePlacementControls();
    SetMainTimerPeriod(TimerPeriod(static_cast<std::int64_t>(Options->Interval) * 1000));
    SetAddTimerPeriod(TimerPeriod(Options->Flash));
    EnableMainTimer(true);
    ApplyFont();
}

void TDisplayCycle::StartFlash() {
    BeginRun();
    SetAlpha(false, 0);
}

void TDisplayCycle::StartPermanent() {
    BeginRun();
    SetAlpha(true, OpacityAlpha(Options->Opacity));
    // The first show comes before any placement: where the window stands now.
    ShowOnTopWithoutActivation();
    EnableAddTimer(true);
}

void TDisplayCycle::StopShow() {
    EnableMainTimer(false);
    EnableAddTimer(false);
    OrdinaryHide();
    HideBanner();
}

void TDisplayCycle::ApplyOpacity() {
    SetAlpha(true, OpacityAlpha(Options->Opacity));
    ShowOnTopWithoutActivation();
}

void TDisplayCycle::MainTimerTimer() {
    NextAffirmation();
    Place();
    if (Options->Method == dmFlash) {
        ShowOnTopWithoutActivation();
        // A flash still lit keeps its own end.
        EnableAddTimer(true);
    }
}

void TDisplayCycle::AddTimerTimer() {
    if (Options->Method == dmFlash) {
        HideBanner();
        EnableAddTimer(false);
    } else {
        Place();
        ShowOnTopWithoutActivation();
    }
}

void TDisplayCycle::NextAffirmation() {
    if (!Affirmations)
        return;
    const auto count = static_cast<std::uint32_t>(Affirmations->size());
    std::uint32_t index = 0;
    if (Options->Select == soRandom) {
        index = RandomIndex(count, UtcMillisecondOfDay());
    } else {
        if (NextIndex < 0 || static_cast<std::uint32_t>(NextIndex) >= count)
            NextIndex = 0;
        index = static_cast<std::uint32_t>(NextIndex);
        ++NextIndex;
    }
    if (index >= count)
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    SetTexts((*Affirmations)[index]);
}

void TDisplayCycle::Place() {
    if (Options->Position == bpCursor)
        PlaceAtCursor();
    else if (Options->Position == bpCenter)
        PlaceAtCenter();
}

void TDisplayCycle::PlaceAtCursor() {
    TPoint hotSpot;
    // Without a cursor position (a locked workstation) the banner stays put.
    if (!CursorPosition(hotSpot))
        return;
    const TPoint size = TextSize();
    MoveTo(CursorPlacement(hotSpot, size.x, size.y));
}

void TDisplayCycle::PlaceAtCenter() {
    const TPoint size = TextSize();
    MoveTo(CenterPlacement(ScreenSize(), size.x, size.y));
}
