#include "control/ControlPanel.h"

#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {
// What the setting's control shows when set to a stored value: a spin edit the
// nearer bound, a radio group its last item for an index above it and none for
// one below its first, the slider its nearer end.
std::int32_t ShownValue(const TSettingRow& row, std::int32_t stored) {
    switch (row.control) {
    case TControlKind::RadioGroup:
        return stored < row.min ? -1 : std::min(stored, row.max);
    case TControlKind::SpinEdit:
        return static_cast<std::int32_t>(TControlPanel::RangeOf(row.id).Bound(stored));
    default:
        return std::clamp(stored, row.min, row.max);
    }
}

// A control of a whole number, which the copy and the control's events go through.
bool ShowsValue(const TSettingRow& row) {
    return row.control != TControlKind::None && row.control != TControlKind::FontDialog;
}
} // namespace

TControlPanel::TControlPanel(IControlPanelView& view, TOptions& options, IBannerControl& banner,
                             IListChooser& chooser, IListSource& library, std::string version,
                             unsigned saveDelayMs)
    : view_(view), options_(options), banner_(banner), chooser_(chooser), library_(library),
      version_(std::move(version)), saveDelayMs_(saveDelayMs) {}

void TControlPanel::TakeHotKey() {
    const THotKey* key =
        ChooseHotKey([this](const THotKey& candidate) { return view_.RegisterHotKey(candidate); });
    hotKey_ = key ? key->tip : TTrayKey::None;
    if (key)
        TAVIMOR_TEST_EVENT((std::string(events::kHotKey) + key->name).c_str());
    ShowTrayNote();
}

// The user learns from the icon which key brings the window back, or that
// none does, and whether a start without a window kept something to see.
void TControlPanel::ShowTrayNote() {
    // Why the show waits comes first: it is what the user looks at the icon for.
    const std::string note = TrayNote(hotKey_, HasKeptErrors());
    view_.ShowTrayNote(gateNote_.empty() ? note : gateNote_ + "; " + note);
}

void TControlPanel::GateChanged(const TGateAnswer& answer) {
    gateNote_ = GateNote(answer);
    view_.ShowGateStatus(GateStatus(answer), !answer.MayShow());
    ShowTrayNote();
}

void TControlPanel::StartInNotificationArea() {
    quietStart_ = true;
    Activated();
    if (library_.HasKeptErrors())
        ShowTrayNote();
    TAVIMOR_TEST_EVENT(events::kStartedInNotificationArea);
}

void TControlPanel::TellKeptErrors() {
    const std::string kept = library_.TakeKeptErrors();
    const std::string hours = std::exchange(hoursKept_, std::string());
    if (kept.empty() && hours.empty())
        return;
    ShowTrayNote();
    view_.TellError(kept.empty() ? hours : hours.empty() ? kept : kept + "\n\n" + hours);
}

void TControlPanel::Activated() {
    if (firstActivationDone_)
        return;
    // Set before the steps: the hot key's message box gives the window a new
    // activation when it closes, which must find the work done.
    firstActivationDone_ = true;
    TAVIMOR_TEST_EVENT(events::kMainFirstActivate);
    view_.ShowTitle(WindowTitle(version_));
    // Neither key could be had: the box says so once the window is up, unless
    // nobody waits for it (a start at sign-in); the icon's tip says it always.
    if (hotKey_ == TTrayKey::None && !quietStart_)
        view_.Tell(NoHotKeyMessage());
    CopyAll();
}

void TControlPanel::Shown() {
    if (readAgainDone_ || !firstActivationDone_)
        return;
    readAgainDone_ = true;
    if (options_.ReadAgainIfUnreadable())
        CopyAll();
}

void TControlPanel::CopyAll() {
    copying_ = true;
    view_.ShowSampleFont(options_.BannerFont());
    view_.ShowHours(options_.Hours);
    for (const TSettingRow& row : kSettingRows)
        if (ShowsValue(row))
            Copy(row);
    copying_ = false;
}

void TControlPanel::Copy(const TSettingRow& row) {
    const std::int32_t shown = ShownValue(row, SettingValue(options_, row));
    view_.ShowSetting(row.id, shown);
    // A program change counts as a user change: the bounded value is stored,
    // except where the control shows no choice, and the slider, whose
    // program moves never count.
    if (row.control != TControlKind::Slider && shown >= 0)
        ValueChanged(row.id, shown);
}

void TControlPanel::Store(const TSettingRow& row, std::int32_t value) {
    // The placement button serves the custom position only.
    if (row.id == TSetting::Position)
        view_.EnablePlacement(value == bpCustom);
    SetSettingValue(options_, row, value);
}

void TControlPanel::ValueChanged(TSetting setting, std::int32_t value) {
    const TSettingRow& row = SettingRow(setting);
    if (!ShowsValue(row) || row.control == TControlKind::Slider)
        return; // the slider only through OpacityMoved
    Store(row, value);
    UserChanged();
    if (setting == TSetting::Away || setting == TSetting::Calls)
        GateSettingChanged();
}

void TControlPanel::HoursChanged(const std::string& hours) {
    if (options_.Hours == hours)
        return;
    options_.Hours = hours;
    UserChanged();
    GateSettingChanged();
}

// A running show asks its gate at once, so that the status line follows the
// change; the copy at the first activation changes nothing the store holds.
void TControlPanel::GateSettingChanged() {
    if (!copying_)
        banner_.SetGate(GateSettingsOf(options_));
}

void TControlPanel::OpacityMoved(std::int32_t position, bool focused) {
    if (!focused || copying_)
        return;
    Store(SettingRow(TSetting::Opacity), position);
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
    const TAffirmationList& list = library_.ActiveList();
    if (list.empty()) {
        view_.WarnNothingChosen();
        return;
    }
    if (options_.PauseEnd != 0)
        Resume();
    TellHoursProblem(true);
    RunShow(list);
    NoteRunning(true);
    view_.HideWindow();
}

void TControlPanel::Stop() {
    banner_.StopShow();
    showing_ = false;
    view_.ShowRunState(false);
    NoteRunning(false);
}

void TControlPanel::TakeUpLeftShow(TUtcMs now) {
    const TPause pause = CurrentPause();
    if (PauseHolds(pause, now)) {
        banner_.SetPause(pause);
        WaitForPauseEnd(now);
    } else if (options_.PauseEnd != 0) {
        options_.PauseEnd = 0;
        UserChanged();
    }
    if (!options_.Running || showing_)
        return;
    const TAffirmationList& list = library_.ActiveList();
    if (list.empty())
        return;
    TAVIMOR_TEST_EVENT(events::kShowTakenUp);
    TellHoursProblem(!quietStart_);
    RunShow(list);
}

// Working hours that cannot be read are told once for each text the user
// keeps; the show runs at any time meanwhile. A window the user looks at
// tells it in a box; a start at sign-in, which nobody waits at, keeps it for
// the icon's tip and tells it once the window is up, as it does what the
// list's reading met.
void TControlPanel::TellHoursProblem(bool windowUp) {
    const std::string problem = HoursProblem(options_);
    if (problem.empty() || options_.Hours == hoursTold_)
        return;
    hoursTold_ = options_.Hours;
    if (windowUp) {
        view_.TellError(problem);
        return;
    }
    hoursKept_ = problem;
    ShowTrayNote();
}

void TControlPanel::Pause(const TPause& pause, TUtcMs now) {
    StorePause(pause);
    WaitForPauseEnd(now);
}

void TControlPanel::Resume() {
    StorePause(TPause{});
    view_.WaitForPauseEnd(0);
}

void TControlPanel::PauseChosen(TPauseChoice choice, TUtcMs now) {
    switch (choice) {
    case TPauseChoice::Quarter:
        Pause(PauseFor(now, 15), now);
        break;
    case TPauseChoice::Hour:
        Pause(PauseFor(now, 60), now);
        break;
    case TPauseChoice::Tomorrow:
        Pause(PauseUntilTomorrow(banner_.TimeZone(), now), now);
        break;
    }
}

// A timed pause is waited for to its end; the clock is looked at again at
// least hourly, and whenever it moves (a sleep, a change of the time).
void TControlPanel::WaitForPauseEnd(TUtcMs now) {
    const TPause pause = CurrentPause();
    if (pause.kind != TPauseKind::Until || !PauseHolds(pause, now)) {
        view_.WaitForPauseEnd(0);
        return;
    }
    view_.WaitForPauseEnd(
        static_cast<unsigned>(std::min<TUtcMs>(pause.end - now, TControlPanel::kPauseLookMs)));
}

// The banner's gate ends the pause by its own clock; the store follows here,
// through the save of this run's changes, so that what another copy stored
// meanwhile stays.
void TControlPanel::PauseDue(TUtcMs now) {
    const TPause pause = CurrentPause();
    if (pause.kind == TPauseKind::Until && !PauseHolds(pause, now)) {
        TAVIMOR_TEST_EVENT(events::kPauseEnded);
        options_.PauseEnd = 0;
        UserChanged();
    }
    WaitForPauseEnd(now);
}

void TControlPanel::StorePause(const TPause& pause) {
    TAVIMOR_TEST_EVENT((events::kPauseSet + std::to_string(StoredPause(pause))).c_str());
    banner_.SetPause(pause);
    const std::int32_t stored = StoredPause(pause);
    if (options_.PauseEnd == stored)
        return;
    options_.PauseEnd = stored;
    UserChanged();
}

void TControlPanel::RunShow(const TAffirmationList& list) {
    TAVIMOR_TEST_EVENT(events::kShowStarted);
    banner_.StartShow(CycleSettingsOf(options_), list);
    showing_ = true;
    view_.ShowRunState(true);
}

// Stored a moment later with the other settings, and at the end: a sign-out,
// an upgrade's restart or "/exit" then finds the show as the user left it.
void TControlPanel::NoteRunning(bool running) {
    if (options_.Running == running)
        return;
    options_.Running = running;
    UserChanged();
}
