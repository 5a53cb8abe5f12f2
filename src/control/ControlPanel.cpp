#include "control/ControlPanel.h"

#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include <algorithm>

namespace {
// The items of each radio group, in the order of the option's values.
std::int32_t LastItem(TSetting setting) {
    switch (setting) {
    case TSetting::Method:
        return dmPermanent;
    case TSetting::Select:
        return soRandom;
    default:
        return bpCustom;
    }
}

// What the setting's control shows when set to a stored value: a spin edit the
// nearer bound, a radio group its last item for an index above it and none for
// one below 0, the slider 0 to 255.
std::int32_t Shown(TSetting setting, std::int32_t stored) {
    switch (setting) {
    case TSetting::Interval:
        return static_cast<std::int32_t>(TControlPanel::kIntervalRange.Bound(stored));
    case TSetting::Flash:
        return static_cast<std::int32_t>(TControlPanel::kFlashRange.Bound(stored));
    case TSetting::Opacity:
        return stored < 0 ? 0 : stored > 255 ? 255 : stored;
    default:
        return stored < 0 ? -1 : std::min(stored, LastItem(setting));
    }
}
} // namespace

TControlPanel::TControlPanel(IControlPanelView& view, TOptions& options, IBannerControl& banner,
                             IListChooser& list, unsigned saveDelayMs)
    : view_(view), options_(options), banner_(banner), list_(list), saveDelayMs_(saveDelayMs) {}

void TControlPanel::Activated() {
    if (firstActivationDone_)
        return;
    // Set before the steps: the hot key's message box gives the window a new
    // activation when it closes, which must find the work done.
    firstActivationDone_ = true;
    TAVIMOR_TEST_EVENT(events::kMainFirstActivate);
    view_.FirstActivationSteps();
    copying_ = true;
    view_.ShowSampleFont(options_.BannerFont());
    Copy(TSetting::Interval, options_.Interval);
    Copy(TSetting::Flash, options_.Flash);
    Copy(TSetting::Method, options_.Method);
    Copy(TSetting::Select, options_.Select);
    Copy(TSetting::Position, options_.Position);
    Copy(TSetting::Opacity, options_.Opacity);
    copying_ = false;
}

void TControlPanel::Copy(TSetting setting, std::int32_t stored) {
    const std::int32_t shown = Shown(setting, stored);
    view_.ShowSetting(setting, shown);
    // A program change counts as a user change: the bounded value is stored,
    // except where the control shows no choice, and the slider, whose
    // program moves never count.
    if (setting != TSetting::Opacity && shown >= 0)
        ValueChanged(setting, shown);
}

void TControlPanel::Store(TSetting setting, std::int32_t value) {
    switch (setting) {
    case TSetting::Interval:
        options_.Interval = value;
        break;
    case TSetting::Flash:
        options_.Flash = value;
        break;
    case TSetting::Method:
        options_.Method = value;
        break;
    case TSetting::Select:
        options_.Select = value;
        break;
    case TSetting::Position:
        view_.EnablePlacement(value == bpCustom);
        options_.Position = value;
        break;
    case TSetting::Opacity:
        options_.Opacity = value;
        break;
    }
}

void TControlPanel::ValueChanged(TSetting setting, std::int32_t value) {
    if (setting == TSetting::Opacity)
        return; // only through OpacityMoved
    Store(setting, value);
    UserChanged();
}

void TControlPanel::OpacityMoved(std::int32_t position, bool focused) {
    if (!focused || copying_)
        return;
    Store(TSetting::Opacity, position);
    UserChanged();
    banner_.ApplyOpacity(options_.Opacity);
}

void TControlPanel::FontChosen(const TFont& font) {
    options_.SetBannerFont(font);
    view_.ShowSampleFont(options_.BannerFont());
    UserChanged();
}

void TControlPanel::UserChanged() {
    // What the first activation copies in is what the store holds already.
    if (copying_)
        return;
    view_.WaitToSave(saveDelayMs_);
}

void TControlPanel::SaveDue() {
    view_.WaitToSave(0);
    options_.Save();
    TAVIMOR_TEST_EVENT(events::kSettingsSaved);
}

void TControlPanel::Start() {
    const TAffirmationList& list = list_.GetActiveList();
    if (list.empty()) {
        view_.WarnNothingChosen();
        return;
    }
    TAVIMOR_TEST_EVENT(events::kShowStarted);
    banner_.StartShow(CycleSettingsOf(options_), list);
    showing_ = true;
    view_.ShowRunState(true);
    view_.HideWindow();
}

void TControlPanel::Stop() {
    banner_.StopShow();
    showing_ = false;
    view_.ShowRunState(false);
}
